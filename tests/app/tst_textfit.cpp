// Every window the program shows, at the scale the run is given
// (QT_SCALE_FACTOR): no label's text, no caption and no box's prompt is cut off.

#include "TestSupport.h"

#include "app/Shell.h"
#include "app/WindowKind.h"
#include "app/Windows.h"
#include "help/HelpWindow.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

using zorvatel::app::Shell;
using zorvatel::app::WindowKind;
using zorvatel::testing::TestServices;

namespace {

// Drops each single ampersand, which marks a mnemonic and is not drawn, and keeps each doubled
// "&&" as one literal "&". Each pair is first parked as \x01 so that the removal cannot touch it.
// For example, "Sa&ve && Exit" becomes "Sa&ve \x01 Exit", then "Save \x01 Exit", then "Save &
// Exit".
QString withoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Builds the prefix of each problem line: the class name, the object name and at most the first 40
// characters of the text, in quotes.
QString describe(const QWidget *widget, const QString &text)
{
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromLatin1(widget->metaObject()->className()), widget->objectName(), text.left(40));
}

// What is cut off in a window: each as "class name "text": why".
QStringList cutOff(const QWidget *window)
{
    QStringList problems;
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // isVisibleTo(window) also skips a label hidden by any of its ancestors up to the window,
        // so only text the window would show is judged.
        if (!label->isVisibleTo(window) || label->text().isEmpty())
            continue;
        const QSize hint = label->sizeHint();
        // A word-wrapped label can spread onto more lines, so only its height is judged:
        // heightForWidth at its present width gives the height its text needs.
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                problems << describe(label, label->text())
                        + QStringLiteral(": needs %1 px of height, has %2").arg(needed).arg(label->height());
        } else if (hint.width() > label->width() || hint.height() > label->height()) {
            problems << describe(label, label->text())
                    + QStringLiteral(": needs %1×%2, has %3×%4")
                          .arg(hint.width())
                          .arg(hint.height())
                          .arg(label->width())
                          .arg(label->height());
        }
    }
    // For a button, the room is the style's contents rectangle. The need is the advance width of
    // the drawn text plus, when there is an icon, the icon's width and 4 px, by one line of font
    // height.
    for (const QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!button->isVisibleTo(window) || button->text().isEmpty())
            continue;
        // The option is filled as the button fills it for painting, so subElementRect subtracts
        // the same style margins the paint does.
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const QFontMetrics metrics(button->font());
        const QSize needed(metrics.horizontalAdvance(withoutMnemonic(button->text()))
                               + (button->icon().isNull() ? 0 : button->iconSize().width() + 4),
                           metrics.height());
        if (needed.width() > room.width() || needed.height() > room.height())
            problems << describe(button, button->text())
                    + QStringLiteral(": needs %1×%2, has %3×%4")
                          .arg(needed.width())
                          .arg(needed.height())
                          .arg(room.width())
                          .arg(room.height());
    }
    for (const QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!box->isVisibleTo(window) || box->title().isEmpty())
            continue;
        // A group box title is measured against the whole box width, not against a title
        // rectangle.
        const int needed = QFontMetrics(box->font()).horizontalAdvance(withoutMnemonic(box->title()));
        if (needed > box->width())
            problems << describe(box, box->title())
                    + QStringLiteral(": needs %1 px, has %2").arg(needed).arg(box->width());
    }
    for (const QTabBar *tabs : window->findChildren<QTabBar *>()) {
        if (!tabs->isVisibleTo(window))
            continue;
        const QFontMetrics metrics(tabs->font());
        // Each tab's text is measured against that tab's own rectangle, so a tab bar with no tabs
        // adds nothing.
        for (int i = 0; i < tabs->count(); ++i) {
            const int needed = metrics.horizontalAdvance(withoutMnemonic(tabs->tabText(i)));
            if (needed > tabs->tabRect(i).width())
                problems << describe(tabs, tabs->tabText(i))
                        + QStringLiteral(": needs %1 px, has %2").arg(needed).arg(tabs->tabRect(i).width());
        }
    }
    // A prompt in an editable box, with no entry chosen, is read whole
    // (a line edit keeps 2 px of margin either side of its text).
    for (const QComboBox *box : window->findChildren<QComboBox *>()) {
        // Only a box that is editable and has no current entry (index -1) is judged, because only
        // then does the line edit show the prompt rather than an entry.
        if (!box->isVisibleTo(window) || !box->isEditable() || box->currentIndex() >= 0 || box->currentText().isEmpty())
            continue;
        const QLineEdit *edit = box->lineEdit();
        const int needed = edit->fontMetrics().horizontalAdvance(box->currentText());
        // Example: a contents rectangle 120 px wide leaves 116 px for the text.
        const int room = edit->contentsRect().width() - 4;
        if (needed > room)
            problems << describe(box, box->currentText())
                    + QStringLiteral(": needs %1 px, has %2").arg(needed).arg(room);
    }
    // An empty list means every text in the window fits.
    return problems;
}

// With ZORVATEL_GRAB_DIR set, each window is kept there as a picture, to be
// looked at.
void keepPicture(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ZORVATEL_GRAB_DIR");
    // With the variable unset or empty, no picture is written.
    if (folder.isEmpty())
        return;
    const QString scale = qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1"));
    window->grab().save(folder + QLatin1Char('/') + name + QLatin1Char('@') + scale + QStringLiteral(".png"));
}

} // namespace

// Judges each window kind in turn, and then each tab of the help window, against cutOff. Both
// tests read the files that initTestCase builds in m_dir.
class TestTextFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyWindowShowsItsWholeTexts_data();
    void everyWindowShowsItsWholeTexts();
    void helpWindowShowsItsWholeTexts();

private:
    // Lives as long as the test object, so each row opens the same database and notes file, and
    // the files are removed at the end.
    QTemporaryDir m_dir;
};

void TestTextFit::initTestCase()
{
    // Logs the scale in use, so a failure report shows which run it came from.
    qInfo("scale %s", qgetenv("QT_SCALE_FACTOR").isEmpty() ? "1" : qgetenv("QT_SCALE_FACTOR").constData());
    // An empty path from either helper fails the whole run before any window is judged.
    QVERIFY(!zorvatel::testing::buildDirectoryDatabase(m_dir.path()).isEmpty());
    QVERIFY(!zorvatel::testing::makeNotesFile(m_dir.path(), {{QStringLiteral("Porada"), QStringLiteral("v úterý")}})
                 .isEmpty());
}

void TestTextFit::everyWindowShowsItsWholeTexts_data()
{
    QTest::addColumn<WindowKind>("kind");
    // One row per window kind, named by windowName, so a failing row names its window.
    for (const WindowKind kind : zorvatel::app::allWindowKinds())
        QTest::newRow(qPrintable(zorvatel::app::windowName(kind))) << kind;
}

void TestTextFit::everyWindowShowsItsWholeTexts()
{
    QFETCH(WindowKind, kind);
    // Each row gets fresh services and a fresh shell, so the state of one window does not carry
    // into the next.
    TestServices services(m_dir.path());
    Shell shell(services.services);
    QWidget &window = shell.windows().show(kind);
    // Measuring waits until the window is exposed, when its layout and sizes are final.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    keepPicture(&window, window.objectName());
    const QStringList problems = cutOff(&window);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    // Every window the shell has open is closed, including any the shown window opened itself.
    for (const WindowKind open : shell.windows().openWindows())
        shell.windows().close(open);
    // Pending deferred deletions run now, while the shell and services still exist, rather than
    // after they go out of scope.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestTextFit::helpWindowShowsItsWholeTexts()
{
    zorvatel::help::HelpWindow window;
    window.show();
    // The help is opened with a PartialKey command, and then each of its tabs is judged in turn.
    window.open(QStringLiteral(ZORVATEL_HELP_FILE), zorvatel::platform::HelpViewer::Command::PartialKey);
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int tab = 0; tab < window.tabs()->count(); ++tab) {
        // Making the tab current shows its children, so isVisibleTo lets cutOff judge that tab's
        // texts.
        window.tabs()->setCurrentIndex(tab);
        keepPicture(&window, QStringLiteral("help-%1").arg(tab));
        const QStringList problems = cutOff(&window);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }
    // A topic as the user reads it, with the help's own style sheet.
    window.open(QStringLiteral(ZORVATEL_HELP_FILE), zorvatel::platform::HelpViewer::Command::Contents);
    // Polls until the topic shows the expected phrase, so the picture is taken with the page
    // displayed.
    QTRY_VERIFY(window.topic()->toPlainText().contains(QStringLiteral("obsah nápovědy")));
    keepPicture(&window, QStringLiteral("help-topic"));
}

QTEST_MAIN(TestTextFit)
#include "tst_textfit.moc"
