// Every window and every menu command of the program has help: a keyword of
// the help index that leads to a topic. A new window kind or command without
// one fails here.

#include "app/HelpKeywords.h"
#include "app/MenuTree.h"
#include "app/WindowKind.h"

#include <QHelpEngineCore>
#include <QHelpLink>
#include <QTemporaryDir>
#include <QTest>

using namespace zorvatel::app;

// Registers the built help file in a throwaway help collection, then checks the keyword of every
// window kind and every menu command against the collection's index.
class TestHelpCoverage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyWindowHasATopic();
    void everyCommandHasATopic();

private:
    // Empty when the keyword leads to a topic with a heading; else why not.
    QString problem(const QString &keyword) const;

    QTemporaryDir m_dir;
    std::unique_ptr<QHelpEngineCore> m_engine;
};

void TestHelpCoverage::initTestCase()
{
    // The collection file lives in the temporary folder, so every run starts from an empty
    // collection.
    m_engine = std::make_unique<QHelpEngineCore>(m_dir.filePath(QStringLiteral("coverage.qhc")));
    // Writable, since registering the documentation writes into the collection.
    m_engine->setReadOnly(false);
    m_engine->setUsesFilterEngine(true);
    QVERIFY(m_engine->setupData());
    // On failure the engine's error text is printed with the check.
    QVERIFY2(m_engine->registerDocumentation(QStringLiteral(ZORVATEL_HELP_FILE)), qPrintable(m_engine->error()));
}

QString TestHelpCoverage::problem(const QString &keyword) const
{
    // An empty keyword is reported without looking it up.
    if (keyword.isEmpty())
        return QStringLiteral("no keyword");
    const QList<QHelpLink> links = m_engine->documentsForKeyword(keyword);
    if (links.isEmpty())
        return QStringLiteral("keyword \"%1\" is not in the index").arg(keyword);
    // Every link of a keyword must lead to a page with a first-level heading; the first that does
    // not is the one reported.
    for (const QHelpLink &link : links) {
        const QString topic = QString::fromUtf8(m_engine->fileData(link.url));
        if (!topic.contains(QLatin1String("<h1>")))
            return QStringLiteral("keyword \"%1\" leads to %2, no topic").arg(keyword, link.url.toString());
    }
    // An empty string means the keyword is fine.
    return {};
}

void TestHelpCoverage::everyWindowHasATopic()
{
    QStringList missing;
    // Failures are collected before the single check, so one run lists every missing topic.
    for (const WindowKind kind : allWindowKinds()) {
        const QString why = problem(helpKeyword(kind));
        if (!why.isEmpty())
            missing << windowName(kind) + QStringLiteral(": ") + why;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

void TestHelpCoverage::everyCommandHasATopic()
{
    QStringList missing;
    int commands = 0;
    const std::function<void(const QList<MenuItem> &)> walk = [&](const QList<MenuItem> &items) {
        for (const MenuItem &item : items) {
            // Entries with no command are not checked, but their children are still walked.
            if (item.command != Command::None) {
                ++commands;
                const QString why = problem(helpKeyword(item.command));
                if (!why.isEmpty())
                    missing << item.name + QStringLiteral(": ") + why;
            }
            walk(item.children);
        }
    };
    walk(menuBarTree());
    // Guards against an empty tree, which would pass with nothing checked.
    QVERIFY(commands > 0);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestHelpCoverage)
#include "tst_helpcoverage.moc"
