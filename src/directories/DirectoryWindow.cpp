/*
 * Builds one directory's main window: a tabbed container with the search list and detail frame on
 * the first page and a lazily made grid on the second. Three read-only record sets feed the list,
 * the detail boxes and the grid, and load points all three at the same database file and query.
 * Choosing a list row hands that single row to the detail set. Resizes, state changes and the
 * first show all pass the window's sizes to DirectoryLayout::upravRozmery, and applySizes then
 * repositions the controls from the resulting sizes.
 */
#include "directories/DirectoryWindow.h"

#include "database/FileLocations.h"
#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "directories/DirectoryTexts.h"
#include "directories/RecordPrintout.h"
#include "directories/RecordText.h"
#include "directories/WindowParts.h"
#include "platform/HelpFile.h"
#include "platform/Services.h"
#include "widgets/BoundBoxes.h"
#include "widgets/DataGrid.h"
#include "widgets/SearchList.h"
#include "widgets/TabbedContainer.h"
#include "widgets/WindowKit.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>

namespace zorvatel::directories {

using namespace parts;

namespace {

// Height in twips of the tab strip. Designed positions include it, but the pages start below it.
constexpr double tabHeight = 300;

} // namespace

DirectoryWindow::DirectoryWindow(const Directory &directory, const platform::Services &services, QWidget *parent)
    : QMainWindow(parent)
    , m_directory(directory)
    , m_services(services)
    , m_twips(platform::Twips::forWidget(nullptr))
    , m_layout(directory)
{
    setObjectName(directory.formName);
    // The window deletes itself on close. It holds the directory and services only by reference,
    // so both must outlive it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(directory.caption);
    setFont(windowFont());

    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    setCentralWidget(client);
    // Keeps the menu bar inside the window, where resizeToDesignedClient adds its height on top of
    // the designed client area.
    menuBar()->setNativeMenuBar(false);

    m_tabs = new widgets::TabbedContainer(m_twips.toPixels(tabHeight), client);
    m_tabs->setObjectName(QStringLiteral("mstZorvatel"));
    m_tabs->move(0, 0);
    QWidget *searchTab = m_tabs->addPage(texts::searchTab);
    QWidget *gridTab = m_tabs->addPage(texts::gridTab);

    m_listSource = new database::RecordSet(this);
    m_listSource->setObjectName(QStringLiteral("Data1"));
    m_detailSource = new database::RecordSet(this);
    m_detailSource->setObjectName(QStringLiteral("Data2"));
    m_gridSource = new database::RecordSet(this);
    m_gridSource->setObjectName(QStringLiteral("Data3"));
    for (database::RecordSet *source : {m_listSource, m_detailSource, m_gridSource}) {
        source->settings().exclusive = false;
        source->settings().readOnly = true;
        widgets::openWithWindow(source, this);
    }
    // Needs m_detailSource to exist already, so this comes after the loop that creates the record
    // sets.
    m_detailBoxes = new widgets::BoundBoxes(m_detailSource, this);

    buildSearchTab(searchTab);
    buildGridTab(gridTab);
    // Runs after the tabs are built, and sets the database and query of all three sets.
    load();

    resizeToDesignedClient();
    // Places the controls at the layout's constructor sizes before any resize has been worked out.
    applySizes();
}

void DirectoryWindow::resizeToDesignedClient()
{
    // The designed client area, with the menu bar above it.
    const QSize designedClient =
        m_twips.toPixels(DirectoryLayout::designedClientWidth, DirectoryLayout::designedClientHeight);
    resize(designedClient.width(), designedClient.height() + menuBar()->sizeHint().height());
}

DirectoryWindow::~DirectoryWindow() = default;

void DirectoryWindow::placeOnTab(QWidget *control, double left, double top, double width, double height) const
{
    // Shifts up by the tab strip, so a designed top of 600 lands at 300 on the page.
    m_twips.place(control, left, top - tabHeight, width, height);
}

void DirectoryWindow::buildSearchTab(QWidget *page)
{
    m_searchFrame = frame(m_directory.listFrameCaption, page);
    m_searchFrame->setObjectName(QStringLiteral("fraHledani"));

    auto *instruction = new QLabel(m_directory.instruction, m_searchFrame);
    instruction->setObjectName(QStringLiteral("Label1"));
    instruction->setWordWrap(true);
    instruction->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    useWindowFont(instruction);
    m_twips.place(instruction, 360, 360, m_directory.instructionWidth, 495);
    // Our fonts run a little wider than the ones the window was drawn with;
    // the instruction may take a third line, which still ends above the list.
    instruction->resize(instruction->width(),
                        qMax(instruction->height(), instruction->heightForWidth(instruction->width())));

    m_searchList = new widgets::SearchList(m_searchFrame);
    m_searchList->setObjectName(QStringLiteral("DBCombo1"));
    useWindowFont(m_searchList);
    m_searchList->setToolTip(texts::listHelp);
    m_searchList->editor()->setAccessibleName(m_directory.listFrameCaption);
    m_searchList->editor()->setAccessibleDescription(m_directory.instruction);
    m_searchList->list()->setAccessibleName(m_directory.listFrameCaption);
    // The list shows listColumn and keys its rows by the ID column.
    m_searchList->setRowSource(m_listSource, m_directory.listColumn, QStringLiteral("ID"));
    connect(m_searchList, &widgets::SearchList::chosen, this, &DirectoryWindow::chooseRow);
    instruction->setBuddy(m_searchList->editor());

    buildDetailFrame(page);
    setFocusProxy(m_searchList);
}

void DirectoryWindow::buildGridTab(QWidget *page)
{
    m_fraCelkem = frame(texts::gridFrame, page);
    m_fraCelkem->setObjectName(QStringLiteral("fraCelkem"));

    // Index 1 is the grid page. Switching to it creates the grid on first use.
    connect(m_tabs->tabBar(), &QTabBar::currentChanged, this, [this](int tab) {
        if (tab == 1)
            grid();
    });
}

widgets::DataGrid *DirectoryWindow::grid()
{
    // Only the first call creates the grid. It is placed at the current layout sizes before it is
    // shown.
    if (!m_grid) {
        m_grid = new widgets::DataGrid(m_twips, m_fraCelkem);
        m_grid->setObjectName(QStringLiteral("MSFlexGrid1"));
        m_grid->setAccessibleName(texts::gridFrame);
        m_grid->setDataSource(m_gridSource);
        placeGrid();
        m_grid->show();
    }
    return m_grid;
}

void DirectoryWindow::placeGrid()
{
    // applySizes calls this every time, but until grid() has run there is nothing to place.
    if (!m_grid)
        return;
    const LayoutSizes &s = m_layout.sizes();
    m_twips.place(m_grid, 120, 240, s.gridWidth, s.gridHeight);
    m_grid->setColWidths(s.columnWidths);
}

void DirectoryWindow::load()
{
    const QString folder = m_services.applicationFolder;
    if (m_services.helpFile)
        m_services.helpFile->setPath(database::helpFilePath(folder));
    for (database::RecordSet *source : {m_listSource, m_detailSource, m_gridSource}) {
        source->settings().databaseName = database::directoryDatabasePath(folder);
        source->settings().recordSource = m_directory.orderedQuery;
    }
}

void DirectoryWindow::chooseRow()
{
    // The list and the grid keep their rows; the detail panel shows the
    // chosen one as the list holds it, all of its columns read already.
    const int row = m_searchList->currentRow();
    const database::RecordTable &listed = *m_listSource->rows();
    // Rows outside the list's range, such as -1 when nothing is selected, leave the detail panel
    // as it was.
    if (row >= 0 && row < listed.rowCount())
        m_detailSource->showRows(listed.onlyRow(row));
}

bool DirectoryWindow::showRecord(qint64 key)
{
    const int row = m_listSource->rowOfKey(key);
    // An unknown key changes neither the tab nor the selection.
    if (row < 0)
        return false;
    m_tabs->setCurrentIndex(0);
    m_searchList->setCurrentRow(row);
    chooseRow();
    return true;
}

void DirectoryWindow::copyRecord()
{
    if (m_detailSource->hasCurrentRow())
        QGuiApplication::clipboard()->setMimeData(RecordText::mimeData(m_directory, shownRecord().texts));
}

QLineEdit *DirectoryWindow::box(FieldRole role) const
{
    // The first field with the role wins, and its box is looked up by design name.
    for (const DetailField &field : m_directory.fields) {
        if (field.role == role)
            return box(field.boxName);
    }
    return nullptr;
}

ShownRecord DirectoryWindow::shownRecord() const
{
    ShownRecord record{&m_directory, m_detailSource->currentKey(), {}};
    for (const DetailField &field : m_directory.fields) {
        const QLineEdit *shown = box(field.boxName);
        // A field with no box still adds an empty string, so texts stays index-aligned with the
        // directory's fields.
        record.texts.append(shown ? shown->text() : QString());
    }
    return record;
}

void DirectoryWindow::tisk()
{
    // Without a printer nothing is printed, and the result of print is not used.
    if (m_services.printer)
        RecordPrintout::print(*m_services.printer, m_directory, shownRecord().texts);
}

void DirectoryWindow::upravRozmery()
{
    // Passes the central widget's size in pixels as the client size and the frame's outer size
    // converted to twips.
    const QSize outer = frameGeometry().size();
    upravRozmery(centralWidget()->size(),
                 QSizeF(m_twips.fromPixels(outer.width()), m_twips.fromPixels(outer.height())));
}

void DirectoryWindow::upravRozmery(QSize clientPixels, QSizeF outerTwips)
{
    // A step the size does not allow is left out, the others taken.
    m_layout.upravRozmery(clientPixels, outerTwips);
    // The list of refused steps is dropped. The controls are re-placed anyway, and refused sizes
    // keep their previous values.
    applySizes();
}

void DirectoryWindow::applySizes()
{
    const LayoutSizes &s = m_layout.sizes();
    m_tabs->resize(s.container);
    placeOnTab(m_searchFrame, 360, 600, 3135, s.listFrameHeight);
    placeOnTab(m_fraDetaily, 3720, 600, s.detailFrameWidth, s.detailFrameHeight);
    // The list's parent is the search frame, so it is placed in the frame's coordinates without
    // the tab-strip shift.
    m_twips.place(m_searchList, 360, 960, 2295, s.listHeight);
    placeOnTab(m_fraCelkem, 120, 480, s.gridFrameWidth, s.gridFrameHeight);
    placeGrid();
}

void DirectoryWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // Minimized windows are left to changeEvent, which uses the fixed minimized sizes instead of
    // the real geometry.
    if (!isMinimized())
        upravRozmery();
}

void DirectoryWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    if (isMinimized()) {
        const QSize outer = DirectoryLayout::minimizedOuterPixels;
        // A 0 × 0 client always gives a negative container height, so that step is refused while
        // width 0 is taken. The outer sizes follow from the fixed caption-size pixels.
        upravRozmery(DirectoryLayout::minimizedClientPixels,
                     QSizeF(m_twips.fromPixels(outer.width()), m_twips.fromPixels(outer.height())));
    } else {
        upravRozmery();
    }
}

void DirectoryWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The designed resize, centring and deferred re-layout happen only on the first show.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The menus are in place by now; the client area gets its designed size.
    resizeToDesignedClient();
    widgets::centreOnScreen(this);
    // A window manager frames the window after this, without a resize: the
    // layout, worked out from the outer size, is then done again.
    widgets::whenFramed(this, [this] { upravRozmery(); });
    m_searchList->setFocus();
}

bool DirectoryWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The non-null check on watched matters because box returns null when the directory has no web
    // field. The event is passed on to the base class either way.
    if (watched && watched == box(FieldRole::Web) && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        Q_EMIT webAddressRequested();
    return QMainWindow::eventFilter(watched, event);
}

} // namespace zorvatel::directories
