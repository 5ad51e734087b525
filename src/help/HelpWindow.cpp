/*
 * Shows a Qt Help file in one window. load registers the file in a fresh collection inside a
 * temporary folder, then fills the contents tab, the keyword index and the search tab with the
 * engine's widgets. The index is seen through KeywordFilter, which sorts keywords in Czech order
 * and keeps those that begin with the filter text. TopicBrowser reads resources only from the
 * registered help namespace and hands web links to webPageRequested. HelpBrowser keeps one
 * HelpWindow, which deletes itself on close, and saves the window's geometry to the settings when
 * it hides or when the browser is destroyed; with nothing saved, it first places the window beside
 * the calling window.
 */
#include "help/HelpWindow.h"

#include "database/CzechCollation.h"
#include "help/HelpTexts.h"
#include "help/IndexFilter.h"
#include "platform/CzechTexts.h"
#include "platform/Launcher.h"
#include "platform/Settings.h"

#include <QBuffer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexModel>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvatel::help {

namespace {

// Keywords that begin with the filter, case and accents not counted, in
// Czech order.
class KeywordFilter : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // The prefix is kept in the same indexKey form that each keyword is turned into in
    // filterAcceptsRow, so both sides are compared alike. invalidateFilter then runs the filter
    // again over every row.
    void setPrefix(const QString &prefix)
    {
        m_prefix = indexKey(prefix);
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const QString keyword = sourceModel()->index(row, 0, parent).data().toString();
        // An empty prefix accepts every keyword.
        return m_prefix.isEmpty() || indexKey(keyword).startsWith(m_prefix);
    }

    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        // Both keywords are passed to the Czech collation as UTF-8 strings; a negative result puts
        // the left one first.
        return database::CzechCollation::instance().compare(left.data().toString().toStdString(),
                                                            right.data().toString().toStdString())
            < 0;
    }

private:
    QString m_prefix;
};

// The most pixels a help picture may have; the help's own are far smaller.
constexpr qint64 largestPicture = qint64(4096) * 4096;

// Whether bytes are a picture of a size worth decoding, from its header.
bool pictureOfFairSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    // Only the header is read here, with no decoding. A picture whose size cannot be told gives an
    // invalid size and is refused.
    const QSize size = reader.size();
    // Computed in 64 bits, so a huge header cannot overflow int. The limit is 4096 × 4096 =
    // 16,777,216 pixels, so for example 5000 × 4000 = 20,000,000 is refused.
    return size.isValid() && qint64(size.width()) * size.height() <= largestPicture;
}

// Shows the topics, pictures and style sheets of the help file, and
// nothing else: a link to a web page goes to the desktop's browser, any
// other link outside the help file leads nowhere, and no resource is read
// from anywhere but the help file.
class TopicBrowser : public QTextBrowser
{
public:
    explicit TopicBrowser(QWidget *parent)
        : QTextBrowser(parent)
    {
    }
    // Until load sets the engine and the namespace, loadResource returns nothing at all; load
    // clears the engine whenever the file changes.
    QHelpEngine *engine = nullptr;
    QString helpNamespace;
    std::function<void(const QUrl &)> openWebPage;

    QVariant loadResource(int type, const QUrl &name) override
    {
        // What is refused is an empty value, not a null one: for a null one
        // the document would read a local file or a data: address itself.
        const QVariant nothing = QVariant::fromValue(QByteArray());

        // Only qthelp addresses whose host is the registered namespace, compared without regard to
        // case, are read; a file: address or another namespace gets the empty value.
        if (!engine || name.scheme() != QLatin1String("qthelp")
            || name.host().compare(helpNamespace, Qt::CaseInsensitive) != 0)
            return nothing;
        const QByteArray bytes = engine->fileData(name);
        // An unreadable resource gives empty bytes. Pictures are also checked for size before the
        // document may decode them.
        if (bytes.isEmpty() || (type == QTextDocument::ImageResource && !pictureOfFairSize(bytes)))
            return nothing;
        return bytes;
    }

protected:
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override
    {
        // A help link opens in this browser. Any other link needs a scheme and a URL that
        // platform::webPage accepts, and then goes to openWebPage; every other link does nothing.
        if (name.scheme() == QLatin1String("qthelp"))
            QTextBrowser::doSetSource(name, type);
        else if (const QUrl page = platform::webPage(name.toString());
                 !name.scheme().isEmpty() && page.isValid() && openWebPage)
            openWebPage(page);
    }
};

} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setWindowTitle(texts::helpTitle);
    resize(900, 600);

    // The tabs go on the left and the topic on the right. The stretch factor of 3 for the topic
    // gives it three times the extra width.
    auto *splitter = new QSplitter(this);
    m_tabs = new QTabWidget(splitter);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setAccessibleName(texts::helpTabs);

    m_contentsPage = new QWidget(m_tabs);
    // The contents and search pages start with empty layouts, which load fills with the engine's
    // widgets on each new file.
    new QVBoxLayout(m_contentsPage);
    m_tabs->addTab(m_contentsPage, texts::contentsTab);

    m_indexPage = new QWidget(m_tabs);
    auto *indexLayout = new QVBoxLayout(m_indexPage);
    auto *filterLabel = new QLabel(texts::filterLabel, m_indexPage);
    m_filter = new QLineEdit(m_indexPage);
    m_filter->setObjectName(QStringLiteral("indexFilter"));
    m_filter->setAccessibleName(texts::filterBox);
    m_filter->setClearButtonEnabled(true);
    filterLabel->setBuddy(m_filter);
    m_index = new QListView(m_indexPage);
    m_index->setObjectName(QStringLiteral("index"));
    m_index->setAccessibleName(texts::indexTab);
    m_index->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The proxy starts with no source; load gives it the engine's index model.
    m_keywords = new KeywordFilter(this);
    m_index->setModel(m_keywords);
    // The index can arrive as inserted rows, as a reset, or as a layout change after sorting; each
    // of these tries the pending keyword, which is shown only once.
    connect(m_keywords, &QAbstractItemModel::rowsInserted, this, &HelpWindow::showPendingKeyword);
    connect(m_keywords, &QAbstractItemModel::modelReset, this, &HelpWindow::showPendingKeyword);
    connect(m_keywords, &QAbstractItemModel::layoutChanged, this, &HelpWindow::showPendingKeyword);
    indexLayout->addWidget(filterLabel);
    indexLayout->addWidget(m_filter);
    indexLayout->addWidget(m_index);
    m_tabs->addTab(m_indexPage, texts::indexTab);
    // Each change of the filter also selects the first match, so Enter shows its topic.
    connect(m_filter, &QLineEdit::textChanged, this, [this](const QString &text) {
        static_cast<KeywordFilter *>(m_keywords)->setPrefix(text);
        if (m_keywords->rowCount() > 0)
            m_index->setCurrentIndex(m_keywords->index(0, 0));
    });
    connect(m_filter, &QLineEdit::returnPressed, this, [this] { showKeyword(m_index->currentIndex()); });
    connect(m_index, &QListView::activated, this, &HelpWindow::showKeyword);
    connect(m_index, &QListView::clicked, this, &HelpWindow::showKeyword);

    m_searchPage = new QWidget(m_tabs);
    new QVBoxLayout(m_searchPage);
    m_tabs->addTab(m_searchPage, texts::searchTab);

    auto *topic = new TopicBrowser(splitter);
    topic->openWebPage = [this](const QUrl &page) { Q_EMIT webPageRequested(page); };
    m_topic = topic;
    m_topic->setObjectName(QStringLiteral("topic"));
    m_topic->setAccessibleName(texts::topicView);
    // External links are not opened by the browser itself, so every link goes through
    // TopicBrowser::doSetSource.
    m_topic->setOpenExternalLinks(false);
    splitter->setStretchFactor(1, 3);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
}

HelpWindow::~HelpWindow() = default;

bool HelpWindow::load(const QString &helpFile)
{
    // A file that failed to load leaves no engine, so asking for the same file again tries it
    // again.
    if (m_engine && helpFile == m_helpFile)
        return true;
    // A new file: everything that showed the old one goes.
    delete m_engine;
    m_engine = nullptr;
    m_helpFile = helpFile;
    // Removes the widgets the last load added to the pages; the layouts themselves are not widgets
    // and stay.
    for (QWidget *page : {m_contentsPage, m_searchPage}) {
        const QList<QWidget *> shown = page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        qDeleteAll(shown);
    }
    // The proxy lets go of the old engine's index model before anything new is made.
    m_keywords->setSourceModel(nullptr);
    static_cast<TopicBrowser *>(m_topic)->engine = nullptr;

    const QFileInfo file(helpFile);
    // Each load gets a fresh temporary folder for the collection, and replacing the pointer
    // removes the previous folder.
    m_collection = std::make_unique<QTemporaryDir>();
    auto engine = std::make_unique<QHelpEngine>(m_collection->filePath(QStringLiteral("zorvatel.qhc")), this);
    // Our own collection, in a folder of our own: it may take the file.
    engine->setReadOnly(false);
    engine->setUsesFilterEngine(true);
    // On any failure the topic pane shows the error, the unique_ptr deletes the engine, and the
    // window keeps no engine.
    if (!file.isReadable() || !engine->setupData() || !engine->registerDocumentation(helpFile)
        || engine->registeredDocumentations().isEmpty()) {
        m_topic->setHtml(texts::unreadableHelp(helpFile));
        return false;
    }
    // The collection is new, so the registered documentation is the file just added.
    m_namespace = engine->registeredDocumentations().first();
    m_engine = engine.release();
    static_cast<TopicBrowser *>(m_topic)->engine = m_engine;
    static_cast<TopicBrowser *>(m_topic)->helpNamespace = m_namespace;

    QHelpContentWidget *contents = m_engine->contentWidget();
    contents->setAccessibleName(texts::contentsTab);
    m_contentsPage->layout()->addWidget(contents);
    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showTopic);

    QHelpIndexModel *index = m_engine->indexModel();
    m_keywords->setSourceModel(index);
    // Sorted before the index is built, so the keywords arrive in Czech order.
    m_keywords->sort(0);
    index->createIndex(QString());

    QHelpSearchEngine *search = m_engine->searchEngine();
    search->queryWidget()->setAccessibleName(texts::searchQuery);
    m_searchPage->layout()->addWidget(search->queryWidget());
    m_searchPage->layout()->addWidget(search->resultWidget());
    // Qt Help's own search controls, named for a screen reader.
    for (QLineEdit *field : search->queryWidget()->findChildren<QLineEdit *>())
        field->setAccessibleName(texts::searchField);
    search->resultWidget()->setAccessibleName(texts::searchResults);
    // Tool buttons with neither a name nor a text take their tooltip as their accessible name, or
    // else the search tab's name.
    for (QWidget *page :
         {static_cast<QWidget *>(search->queryWidget()), static_cast<QWidget *>(search->resultWidget())}) {
        for (QToolButton *button : page->findChildren<QToolButton *>()) {
            if (button->accessibleName().isEmpty() && button->text().isEmpty())
                button->setAccessibleName(button->toolTip().isEmpty() ? texts::searchTab : button->toolTip());
        }
    }
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, this,
            [search] { search->search(search->queryWidget()->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this, &HelpWindow::showTopic);
    // Builds the full-text index for the newly registered file.
    search->reindexDocumentation();
    return true;
}

void HelpWindow::open(const QString &helpFile, platform::HelpViewer::Command command, const QString &keyword)
{
    const bool loaded = load(helpFile);
    // After a failed load, no start topic is shown, so the topic pane keeps the error text.
    if (command == platform::HelpViewer::Command::Contents) {
        m_tabs->setCurrentWidget(m_contentsPage);
        if (loaded)
            showContentsTopic();
    } else {
        // The keyword typed in (empty: the whole index), ready to be
        // narrowed or widened; its topic shown when there is one.
        m_tabs->setCurrentWidget(m_indexPage);
        m_filter->setText(keyword);
        m_filter->setFocus();
        // Pending only after a successful load and with a keyword. The call right after shows the
        // keyword at once when the index already has matches, for example when the same file is
        // opened again.
        m_pendingKeyword = loaded && !keyword.isEmpty();
        showPendingKeyword();
    }
}

void HelpWindow::showPendingKeyword()
{
    // The index is made in the background: its first match is shown once
    // it is there.
    if (!m_pendingKeyword || m_keywords->rowCount() == 0)
        return;
    // Cleared first, so rows inserted later do not replace the topic the user has since moved to.
    m_pendingKeyword = false;
    m_index->setCurrentIndex(m_keywords->index(0, 0));
    showKeyword(m_index->currentIndex());
}

void HelpWindow::showContentsTopic()
{
    // The start topic is a fixed path inside the registered namespace.
    showTopic(QUrl(QStringLiteral("qthelp://%1/napoveda/topics/index.html").arg(m_namespace)));
}

void HelpWindow::showTopic(const QUrl &url)
{
    m_topic->setSource(url);
}

void HelpWindow::showKeyword(const QModelIndex &index)
{
    if (!m_engine || !index.isValid())
        return;
    // A keyword with several topics shows the first one; a keyword with none changes nothing.
    const QList<QHelpLink> links = m_engine->documentsForKeyword(index.data().toString());
    if (!links.isEmpty())
        showTopic(links.first().url);
}

QStringList HelpWindow::shownKeywords() const
{
    QStringList keywords;
    // Rows of the proxy, so these are the filtered keywords in Czech order.
    for (int row = 0; row < m_keywords->rowCount(); ++row)
        keywords << m_keywords->index(row, 0).data().toString();
    return keywords;
}

void HelpWindow::hideEvent(QHideEvent *event)
{
    // Emitted before the hide, while the window still has its geometry for rememberPlace.
    Q_EMIT hiding();
    QWidget::hideEvent(event);
}

QRect placeBeside(const QRect &caller, const QSize &size, const QRect &screen)
{
    // For example, with a caller spanning x from 100 to 499, a window 400 wide goes at x 500 to
    // 899; on a 1024-wide screen it fits there.
    const QRect right(QPoint(caller.right() + 1, caller.top()), size);
    if (screen.contains(right))
        return right;
    const QRect left(QPoint(caller.left() - size.width(), caller.top()), size);
    if (screen.contains(left))
        return left;
    QRect centred(QPoint(), size);
    centred.moveCenter(screen.center());
    return centred;
}

QRect firstHelpPlace(const QRect &callerFrame, const QRect &callerClient, const QSize &wanted, const QRect &screen)
{
    // The caller's frame widths, from the gap between its frame and client rectangles, with none
    // below 0. A frame (0,0)–(809,629) round a client (5,25)–(804,624) gives 5 left, 25 top, 5
    // right and 5 bottom.
    const QMargins frame(
        qMax(0, callerClient.left() - callerFrame.left()), qMax(0, callerClient.top() - callerFrame.top()),
        qMax(0, callerFrame.right() - callerClient.right()), qMax(0, callerFrame.bottom() - callerClient.bottom()));
    const QSize room = screen.size().shrunkBy(frame);
    // With those margins on a 1024 × 768 screen, a wanted 900 × 600 stays within 1014 × 738 and
    // grows to an outer 910 × 630. The outer rectangle is placed, and its client rectangle is
    // returned.
    const QSize outer = wanted.boundedTo(room).grownBy(frame);
    return placeBeside(callerFrame, outer, screen).marginsRemoved(frame);
}

HelpBrowser::HelpBrowser(platform::Settings *settings, platform::Launcher *launcher)
    : m_settings(settings)
    , m_launcher(launcher)
{
}

HelpBrowser::~HelpBrowser()
{
    // Saved here too, because the window may still be showing when the browser goes.
    if (m_window && m_window->isVisible())
        rememberPlace();
    // The QPointer is null once the window has deleted itself on close, and deleting null does
    // nothing.
    delete m_window.data();
}

QString HelpBrowser::placeSetting()
{
    return QStringLiteral("napoveda/umisteni");
}

void HelpBrowser::rememberPlace()
{
    // The geometry is kept as Base64 text, which the show method decodes again.
    if (m_settings && m_window)
        m_settings->setValue(placeSetting(), QString::fromLatin1(m_window->saveGeometry().toBase64()));
}

void HelpBrowser::show(const QString &helpFile, QWidget *owner, Command command, const QString &keyword)
{
    // The viewer lives on its own: it does not close with the window that
    // asked for it.
    if (!m_window) {
        // Qt Help's own texts in Czech, loaded when help is first wanted.
        static const bool translated = platform::installCzechQtTexts(QStringLiteral("qt_help"));
        Q_UNUSED(translated);
        m_window = new HelpWindow;
        m_window->setAttribute(Qt::WA_DeleteOnClose);
        // The window is the context for both connections, so they end when it is deleted.
        QObject::connect(m_window, &HelpWindow::hiding, m_window, [this] { rememberPlace(); });
        QObject::connect(m_window, &HelpWindow::webPageRequested, m_window, [this](const QUrl &page) {
            if (m_launcher)
                m_launcher->openWebPage(page);
        });
        const QByteArray remembered =
            m_settings ? QByteArray::fromBase64(m_settings->value(placeSetting()).toLatin1()) : QByteArray();
        // With nothing remembered, or a geometry that will not restore, the window goes beside the
        // caller.
        if (remembered.isEmpty() || !m_window->restoreGeometry(remembered)) {
            const QWidget *caller = owner ? owner->window() : nullptr;
            const QScreen *screen = caller ? caller->screen() : QGuiApplication::primaryScreen();
            // With no screen at all, a rectangle of the window's own size at the origin stands in
            // for the free area.
            const QRect free = screen ? screen->availableGeometry() : QRect(QPoint(), m_window->size());
            // Without a caller, as though one stood in the screen's middle.
            const QRect callerFrame = caller ? caller->frameGeometry() : QRect(free.center(), QSize(1, 1));
            // Without a caller, client and frame are the same rectangle, so the frame margins are
            // zero.
            const QRect callerClient = caller ? caller->geometry() : callerFrame;
            m_window->setGeometry(firstHelpPlace(callerFrame, callerClient, m_window->size(), free));
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    // The window is shown first and loads the file afterwards.
    m_window->open(helpFile, command, keyword);
}

} // namespace zorvatel::help
