/*
 * Works out a directory window's layout as plain numbers, with no widget involved. The constructor
 * sets the designed twip sizes and the grid's column widths at load time. upravRozmery then moves
 * each size with the window's client and outer sizes, keeping the previous value wherever a new
 * one would be negative, and recomputes the column widths from whatever grid width results. label
 * and box give the detail frame's fixed rectangles by row.
 */
#include "directories/DirectoryLayout.h"

#include <cmath>

namespace zorvatel::directories {

namespace {

// Top of each detail row's label and box.
constexpr double labelTops[DetailFrameDesign::rows] = {1080, 1560, 2040, 2520, 3000, 3480, 3960};
constexpr double boxTops[DetailFrameDesign::rows] = {960, 1440, 1920, 2400, 2880, 3360, 3840};

} // namespace

QRectF DetailFrameDesign::label(int row, const Directory &directory)
{
    // Rows 0 to 4 get a fixed 1815-twip label. Row 5 takes label2Width, and any later row takes
    // label3Width. Upper labels are 375 high and lower ones 255.
    const double width = isUpperRow(row) ? 1815 : (row == 5 ? directory.label2Width : directory.label3Width);
    return {240, labelTops[row], width, isUpperRow(row) ? 375.0 : 255.0};
}

QRectF DetailFrameDesign::box(int row)
{
    // Every box starts at left 2040 and is 375 high. Rows 0 to 2 are 3255 wide and the rest 1575.
    return {2040, boxTops[row], row < 3 ? 3255.0 : 1575.0, 375};
}

DirectoryLayout::DirectoryLayout(const Directory &directory)
    : m_directory(directory)
{
    m_sizes.container = QSize(641, 393); // 9615 × 5895 twips at the designed scale
    m_sizes.listFrameHeight = 4935;
    m_sizes.detailFrameWidth = 5655;
    m_sizes.detailFrameHeight = 4935;
    m_sizes.gridFrameWidth = 9375;
    m_sizes.gridFrameHeight = 5175;
    m_sizes.listHeight = 3690;
    m_sizes.gridWidth = designedGridWidth;
    m_sizes.gridHeight = 4815;
    // The starting widths are all zeros, one more than the load divisors. So a column without a
    // divisor starts at 0, as does the last column.
    m_sizes.columnWidths =
        columnWidths(designedGridWidth, directory.loadDivisors, std::vector<int>(directory.loadDivisors.size() + 1, 0));
}

int DirectoryLayout::roundHalfEven(double value)
{
    // Halves go to the even neighbour: 2.5 gives floor 2, which is even, so it stays 2, and 3.5
    // goes up to 4. For -2.5, floor is -3 and fmod gives -1, so the result is -2.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    double result = floor;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0))
        result += 1.0;
    return static_cast<int>(result);
}

std::vector<int> DirectoryLayout::columnWidths(double gridWidth, const std::vector<Divisor> &divisors,
                                               const std::vector<int> &current)
{
    // The width is narrowed to float before the division, so the quotient comes from the
    // single-precision value of the width.
    const double width = static_cast<double>(static_cast<float>(gridWidth));
    std::vector<int> widths = current;
    // Extra entries start at 0 and surplus entries of current are dropped, so the result always
    // has one entry per divisor plus the last.
    widths.resize(divisors.size() + 1, 0);
    for (size_t c = 0; c < divisors.size(); ++c) {
        if (divisors[c])
            widths[c] = roundHalfEven(width / *divisors[c]);
    }
    // The last column is set to 0 every time, whatever current or the divisors held.
    widths.back() = 0;
    return widths;
}

QList<int> DirectoryLayout::upravRozmery(QSize client, QSizeF outer)
{
    QList<int> refused;
    int step = 0;
    // Each call counts as the next step, numbered 1 to 10 in call order. A negative value records
    // its step number and leaves the target at its previous value. A zero value is accepted.
    auto set = [&](auto &target, auto value) {
        ++step;
        if (value < 0)
            refused.append(step);
        else
            target = value;
    };

    int containerHeight = m_sizes.container.height();
    int containerWidth = m_sizes.container.width();
    set(containerHeight, client.height() - bottomStripPixels);
    set(containerWidth, client.width());
    // The container is rebuilt from both parts, so a refused height still keeps an accepted width.
    // A minimized client of 0 × 0 gives -27 for the height, which is refused as step 1, while
    // width 0 is taken.
    m_sizes.container = QSize(containerWidth, containerHeight);

    set(m_sizes.listFrameHeight, outer.height() - 2000);
    set(m_sizes.detailFrameHeight, outer.height() - 2000);
    set(m_sizes.detailFrameWidth, outer.width() - 4150);
    set(m_sizes.gridFrameHeight, outer.height() - 2000);
    set(m_sizes.gridFrameWidth, outer.width() - 400);
    set(m_sizes.listHeight, outer.height() - 3300);
    set(m_sizes.gridWidth, outer.width() - 650);
    set(m_sizes.gridHeight, outer.height() - 2500);

    // Step 11: the grid's width, whether or not step 9 changed it, is never
    // negative, so no column width is either.
    m_sizes.columnWidths = columnWidths(m_sizes.gridWidth, m_directory.resizeDivisors, m_sizes.columnWidths);
    return refused;
}

} // namespace zorvatel::directories
