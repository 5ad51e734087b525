#pragma once

#include "directories/Catalogue.h"

#include <QList>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include <vector>

namespace zorvatel::directories {

// The sizes a directory window's layout changes. The tabbed container is
// measured in pixels, everything inside it in twips.
struct LayoutSizes
{
    QSize container;         // mstZorvatel, pixels
    double listFrameHeight;  // fraHledani
    double detailFrameWidth; // fraDetaily
    double detailFrameHeight;
    double gridFrameWidth; // fraCelkem
    double gridFrameHeight;
    double listHeight; // DBCombo1
    double gridWidth;  // MSFlexGrid1
    double gridHeight;
    std::vector<int> columnWidths; // MSFlexGrid1, by position
};

// Where the detail frame's controls stand, in twips: a label and a box a
// row, the two buttons above them and the picture buttons beside them.
struct DetailFrameDesign
{
    static constexpr QRectF notesButton{2040, 360, 1455, 375};
    static constexpr QRectF printButton{3840, 360, 1455, 375};
    static constexpr QPointF webButton{3960, 3720};
    static constexpr QSizeF pictureButton{600, 600}; // the dial and web buttons
    static constexpr int rows = 7;

    // The label and the box of a row. The upper five rows have tall labels
    // and dark text; the first three boxes are long. The last two labels
    // are as wide as the directory's design says.
    static QRectF label(int row, const Directory &directory);
    static QRectF box(int row);
    static bool isUpperRow(int row) { return row < 5; }
};

// The arithmetic of a directory window's layout, without the window: the
// designed sizes, the grid's column widths at loading, and the resize steps.
class DirectoryLayout
{
public:
    // Designed sizes, in twips.
    static constexpr double designedClientWidth = 9600;
    static constexpr double designedClientHeight = 6420;
    static constexpr double designedGridWidth = 9135;
    static constexpr int bottomStripPixels = 27;

    // A minimized window keeps only its caption: no client area at all, and
    // an outer size of a caption button.
    static constexpr QSize minimizedClientPixels{0, 0};
    static constexpr QSize minimizedOuterPixels{160, 24};

    explicit DirectoryLayout(const Directory &directory);

    const LayoutSizes &sizes() const { return m_sizes; }

    // The layout procedure: eleven steps, each refused on its own when its
    // value would be negative, the others running regardless. Returns the
    // numbers of the refused steps.
    QList<int> upravRozmery(QSize clientPixels, QSizeF outerTwips);

    // Nearest whole number, halves to the even neighbour.
    static int roundHalfEven(double value);
    // Width divided by each divisor (the width read in single precision, the
    // division in double); a column without a divisor keeps its width, the
    // last is hidden.
    static std::vector<int> columnWidths(double gridWidth, const std::vector<Divisor> &divisors,
                                         const std::vector<int> &current);

private:
    const Directory &m_directory;
    LayoutSizes m_sizes;
};

} // namespace zorvatel::directories
