/*
 * Shows a dialog in which the user types words and sees the matching records of every directory,
 * grouped under bold headings with their counts. Each change of the field goes to a SearchRunner
 * built on readDirectories; every answer rebuilds the item model, and HighlightDelegate marks
 * where the typed words match. Enter on the field or activation of a record emits recordChosen
 * with the directory and the record's key, both kept as item data on the record's row.
 */
#include "searchwindow/SearchWindow.h"

#include "database/Database.h"
#include "database/FileLocations.h"
#include "database/RecordTable.h"
#include "platform/Fonts.h"
#include "platform/Services.h"
#include "search/SearchRunner.h"
#include "searchwindow/SearchTexts.h"
#include "widgets/WindowKit.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QTreeView>
#include <QVBoxLayout>

namespace zorvatel::searchwindow {

namespace {

// Set only on record rows; headings and the count line lack DirectoryRole, which is how open tells
// them apart.
enum Role { DirectoryRole = Qt::UserRole + 1, KeyRole };

// Every directory's rows in the order of its window's list, read in the
// search's own thread on a connection of its own.
search::SearchRunner::SourceReader readDirectories(const QString &databasePath)
{
    // The catalogue is read here, on the calling thread; the returned function captures only
    // copies of these values.
    QList<QPair<QString, QString>> queries;
    for (const directories::Directory &directory : directories::catalogue())
        queries.append({directory.name, directory.orderedQuery});
    return [databasePath, queries] {
        QList<search::TextSearch::Source> sources;
        QString error;
        // A connection of its own, since the returned function runs on the search thread.
        const auto db = database::Database::open(databasePath, database::Database::Options().ownConnection(), &error);
        for (const auto &[name, query] : queries) {
            std::shared_ptr<const database::RecordTable> rows = db ? db->query(query, &error) : nullptr;
            // A failed open or query still appends an empty table, so source indices stay equal to
            // catalogue indices, which showAnswer relies on.
            sources.append({name, rows ? rows : database::RecordTable::empty()});
        }
        return sources;
    };
}

QString czechNumber(int n)
{
    return QLocale(QLocale::Czech, QLocale::CzechRepublic).toString(n);
}

} // namespace

// Draws a result with the beginnings of words that the typed words match
// in bold on a light marker colour.
class HighlightDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QStringList words;

    // An item without a match paints as usual. Otherwise the style draws the item with its text
    // cleared, giving background and selection, and the text is laid out again with the marked
    // spans in bold over it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QString text = item.text;
        const QList<QPair<int, int>> spans = search::TextSearch::highlights(text, words);
        if (spans.isEmpty()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        item.text.clear();
        const QStyle *style = item.widget ? item.widget->style() : nullptr;
        if (!style)
            return;
        style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
        const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);

        QList<QTextLayout::FormatRange> formats;
        for (const auto &[start, length] : spans) {
            QTextCharFormat marked;
            marked.setFontWeight(QFont::Bold);
            marked.setBackground(QColor(255, 226, 128));
            marked.setForeground(QColor(Qt::black));
            formats.append({start, length, marked});
        }
        QTextLayout layout(text, item.font);
        layout.setFormats(formats);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        // A line width far beyond any view keeps the text on one line; the clip rectangle cuts off
        // what does not fit.
        line.setLineWidth(1e6);
        layout.endLayout();

        painter->save();
        painter->setClipRect(area);
        const bool selected = item.state & QStyle::State_Selected;
        // The base colour follows the selection so unmarked text stays readable; marked spans set
        // their own black foreground.
        painter->setPen(item.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, item.widget) + 1;
        // Centred vertically in the text rectangle, inset by the style's focus frame margin plus
        // one pixel.
        layout.draw(painter, QPointF(area.left() + margin, area.top() + (area.height() - line.height()) / 2));
        painter->restore();
    }
};

SearchWindow::SearchWindow(const platform::Services &services, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_services(services)
{
    setWindowTitle(texts::searchCaption);
    setFont(platform::designedFont(platform::msSansSerif(), 8.25));
    auto *layout = new QVBoxLayout(this);

    auto *label = new QLabel(texts::fieldLabel, this);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("txtHledat"));
    m_field->setAccessibleName(texts::fieldName);
    m_field->setPlaceholderText(texts::fieldExample);
    m_field->setClearButtonEnabled(true);
    label->setBuddy(m_field);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStav"));
    m_status->setTextFormat(Qt::PlainText);

    m_model = new QStandardItemModel(this);
    m_results = new QTreeView(this);
    m_results->setObjectName(QStringLiteral("tvwVysledky"));
    m_results->setAccessibleName(texts::resultsName);
    m_results->setModel(m_model);
    m_results->setHeaderHidden(true);
    m_results->setUniformRowHeights(true);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_delegate = new HighlightDelegate(m_results);
    m_results->setItemDelegate(m_delegate);

    auto *hint = new QLabel(texts::hint, this);

    layout->addWidget(label);
    layout->addWidget(m_field);
    layout->addWidget(m_status);
    layout->addWidget(m_results, 1);
    layout->addWidget(hint);
    resize(620, 460);

    // Reading every directory starts here, before anything is typed; each directory's group keeps
    // at most shownPerDirectory rows.
    m_runner = std::make_unique<search::SearchRunner>(
        readDirectories(database::directoryDatabasePath(m_services.applicationFolder)), shownPerDirectory);
    connect(m_runner.get(), &search::SearchRunner::answered, this, &SearchWindow::showAnswer);
    connect(m_field, &QLineEdit::textChanged, this, &SearchWindow::search);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { open(m_results->currentIndex()); });
    connect(m_results, &QAbstractItemView::activated, this, &SearchWindow::open);
    // The filter lets the Down key move from the field to the results.
    m_field->installEventFilter(this);

    tell(texts::typeWords);
    m_field->setFocus();
}

SearchWindow::~SearchWindow() = default;

void SearchWindow::tell(const QString &text)
{
    m_status->setText(text);
    m_results->setAccessibleDescription(text);
}

void SearchWindow::search(const QString &typed)
{
    if (search::TextSearch::words(typed).isEmpty()) {
        // An empty search is still passed on, so the runner cancels any running search and makes
        // its late answers stale.
        m_runner->search(QString());
        m_model->clear();
        m_settled = true;
        tell(texts::typeWords);
        return;
    }
    m_settled = false;
    tell(texts::searching);
    m_runner->search(typed);
}

void SearchWindow::showAnswer(const search::TextSearch::Answer &answer)
{
    const std::shared_ptr<const search::TextSearch> index = m_runner->index();
    // An answer whose words differ from the field's current words is ignored, so a queued answer
    // never replaces the results for newer text.
    if (!index || answer.words != search::TextSearch::words(m_field->text()))
        return;
    m_delegate->words = answer.words;
    // The model is rebuilt from scratch for every answer, partial ones included.
    m_model->clear();
    int total = 0;
    QModelIndex first;
    for (const search::TextSearch::Group &group : answer.groups) {
        // group.source indexes both the catalogue and the runner's sources, which readDirectories
        // builds in the same order.
        const directories::Directory &directory = directories::catalogue().at(group.source);
        const std::shared_ptr<const database::RecordTable> &rows = index->sources().at(group.source).rows;
        const int keyColumn = index->keyColumn(group.source);
        auto *head = new QStandardItem(texts::groupHeading.arg(directory.name, czechNumber(group.count)));
        head->setFlags(Qt::ItemIsEnabled);
        QFont bold = font();
        bold.setBold(true);
        head->setFont(bold);
        m_model->appendRow(head);
        for (const int row : group.rows) {
            const QString text = index->shownText(group.source, row);
            auto *record = new QStandardItem(text);
            record->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            record->setData(int(directory.id), DirectoryRole);
            // The key cell's text as a number, or 0 when the table has no key column.
            record->setData(keyColumn >= 0 ? rows->text(row, keyColumn).toLongLong() : 0, KeyRole);
            record->setToolTip(widgets::plainTip(text));
            record->setData(directory.name + QStringLiteral(": ") + text, Qt::AccessibleTextRole);
            head->appendRow(record);
            if (!first.isValid())
                first = record->index();
        }
        // Example: 120 matches with 50 rows kept add a line for the other 70.
        if (group.count > int(group.rows.size())) {
            auto *more = new QStandardItem(texts::more.arg(czechNumber(group.count - int(group.rows.size()))));
            more->setFlags(Qt::ItemIsEnabled);
            head->appendRow(more);
        }
        total += group.count;
    }
    m_results->expandAll();
    if (first.isValid())
        m_results->setCurrentIndex(first);
    // Records whether the results shown are final.
    m_settled = answer.complete;
    if (!answer.complete)
        tell(texts::searchingFound.arg(czechNumber(total)));
    else if (total == 0)
        tell(texts::nothingFound);
    else
        tell(texts::found.arg(czechNumber(total)));
}

void SearchWindow::open(const QModelIndex &index)
{
    const QVariant directory = index.data(DirectoryRole);
    // Headings and count lines carry no DirectoryRole and open nothing.
    if (directory.isValid())
        Q_EMIT recordChosen(directories::DirectoryId(directory.toInt()), index.data(KeyRole).toLongLong());
}

bool SearchWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Down from the field goes to the results.
    if (watched == m_field && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Down && m_model->rowCount() > 0) {
        // Only when results exist, so Down on an empty list leaves focus in the field; returning
        // true consumes the key.
        m_results->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zorvatel::searchwindow
