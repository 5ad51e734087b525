#pragma once

#include "directories/Catalogue.h"
#include "directories/DirectoryLayout.h"
#include "directories/RecordText.h"
#include "platform/Twips.h"

#include <QHash>
#include <QMainWindow>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zorvatel::platform {
struct Services;
}
namespace zorvatel::database {
class RecordSet;
}
namespace zorvatel::widgets {
class BoundBoxes;
class SearchList;
class DataGrid;
class TabbedContainer;
} // namespace zorvatel::widgets

namespace zorvatel::directories {

// The main window of one directory: the quick search list and the detail
// panel on the first tab, the whole table in a grid on the second. One class
// for all four directories, configured by the catalogue.
class DirectoryWindow : public QMainWindow
{
    Q_OBJECT

public:
    DirectoryWindow(const Directory &directory, const platform::Services &services, QWidget *parent = nullptr);
    ~DirectoryWindow() override;

    const Directory &directory() const { return m_directory; }

    // The window's three record sets, Data1 to Data3 by their object names:
    // the search list's rows, the detail panel's one chosen row, and the
    // whole table for the grid.
    database::RecordSet *listSource() const { return m_listSource; }
    database::RecordSet *detailSource() const { return m_detailSource; }
    database::RecordSet *gridSource() const { return m_gridSource; }
    widgets::SearchList *searchList() const { return m_searchList; }
    // The whole-table grid. It is made when its tab is first shown (or asked
    // for): its rows are read at load, its view only when someone looks.
    widgets::DataGrid *grid();
    widgets::TabbedContainer *tabs() const { return m_tabs; }
    // The detail text box of a field's role; null when the directory has no
    // such field.
    QLineEdit *box(FieldRole role) const;
    // The record the detail panel shows, as its boxes show it.
    ShownRecord shownRecord() const;

    const DirectoryLayout &layout() const { return m_layout; }

    // Shows the search list's current row in the detail panel, from the rows
    // the list holds.
    void chooseRow();
    // Chooses the record of that key in the search list and shows it in the
    // detail panel; false when the list has no such record.
    bool showRecord(qint64 key);
    // Puts the record the detail panel shows on the clipboard, as lines of
    // text and as a vCard; nothing without a shown record.
    void copyRecord();

    // Prints the record the detail panel shows, as its boxes show it, on the
    // printer. A printer that fails ends the printout silently.
    void tisk();

Q_SIGNALS:
    void notesRequested();
    void dialRequested();
    void webAddressRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A detail text box by its design name (txtNazev … Text2).
    QLineEdit *box(const QString &name) const { return m_boxes.value(name); }
    void buildSearchTab(QWidget *page);
    void buildDetailFrame(QWidget *page);
    void addCopyAction();
    void addDetailRow(int row);
    // A picture button of the detail frame, saying what it does.
    QPushButton *pictureButton(const char *resource, const QString &name, const QString &does, QPointF at);
    void showAsLink(QLineEdit *link);
    void placeAt(QWidget *widget, const QRectF &twips) const;
    void buildGridTab(QWidget *page);
    void load();
    void resizeToDesignedClient();
    void upravRozmery();
    void upravRozmery(QSize clientPixels, QSizeF outerTwips);
    void applySizes();
    void placeGrid();
    // Places a control of the tabbed container; designed positions count from
    // the container's top, tabs included.
    void placeOnTab(QWidget *control, double left, double top, double width, double height) const;

    const Directory &m_directory;
    const platform::Services &m_services;
    platform::Twips m_twips;
    DirectoryLayout m_layout;
    bool m_shownOnce = false;

    widgets::TabbedContainer *m_tabs = nullptr;
    QGroupBox *m_searchFrame = nullptr;
    QGroupBox *m_fraDetaily = nullptr;
    QGroupBox *m_fraCelkem = nullptr;
    widgets::SearchList *m_searchList = nullptr;
    widgets::DataGrid *m_grid = nullptr;
    QHash<QString, QLineEdit *> m_boxes;
    database::RecordSet *m_listSource = nullptr;
    database::RecordSet *m_detailSource = nullptr;
    database::RecordSet *m_gridSource = nullptr;
    widgets::BoundBoxes *m_detailBoxes = nullptr;
};

} // namespace zorvatel::directories
