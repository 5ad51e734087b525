#pragma once

#include <QList>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

namespace zorvatel::directories {

enum class DirectoryId { Ministerstva, Banky, Psc, Fu };

// What a detail field holds, for a contacts program.
enum class FieldRole { Other, Name, Street, City, PostalCode, Region, Telephone, Fax, Web };

// One row of the detail panel: a label, the text box beside it and the column
// the box shows.
struct DetailField
{
    QString labelName;
    QString caption;
    QString boxName;
    QString column;
    QString printedLabel; // what the record printout prints before the box's text
    FieldRole role = FieldRole::Other;
};

// A grid column's divisor; none means the column keeps the width it got at loading.
using Divisor = std::optional<double>;

// Everything that makes one directory window differ from the others.
struct Directory
{
    DirectoryId id = DirectoryId::Ministerstva;
    QString name;     // as the menu and the chooser name it
    QString formName; // the window's object name
    QString table;
    QString listColumn; // the column the search list shows, which names a record
    QString orderedQuery;
    QList<DetailField> fields;

    QString caption;
    QString listFrameCaption;
    QString instruction;
    double instructionWidth = 0;
    double label2Width = 0; // the labels of the sixth and seventh detail rows
    double label3Width = 0;

    // Divisors of the grid columns, by position; the last column is always
    // hidden and has no divisor.
    std::vector<Divisor> loadDivisors;
    std::vector<Divisor> resizeDivisors;

    // The record printout: its heading, and whether its last field line is
    // left open (no empty line between it and the closing separator).
    QString printHeading;
    bool lastPrintedLineOpen = false;

    // The dial button's position in the detail frame, where the window has
    // one; its dial dialog takes the number of the telephone field.
    std::optional<QPoint> dialButton;
    bool hasWebButton = false;
};

const QList<Directory> &catalogue();
const Directory &directory(DirectoryId id);

} // namespace zorvatel::directories
