// A monkey inside the real program: a Qt generic plugin, loaded by a Qt
// program started with QT_PLUGIN_PATH pointing here and
// QT_QPA_GENERIC_PLUGINS=zorvatelmonkey. It knows the program only by the
// names of its windows and controls.
//
// For ZORVATEL_MONKEY_SECONDS it does something random every few
// milliseconds, seeded by ZORVATEL_MONKEY_SEED: a menu entry of the
// directory window, a click on a button or a list of any of the program's
// windows, typing (Czech letters too), Enter, Escape, Tab, arrows,
// Alt+letter. Every so often it stores a note on purpose and says
// "stored NAME". It never leaves the program, deletes a note, puts a backup
// back or picks another backup folder: those would end the run or undo
// what it checks.
//
// It says "alive" every second. It fails (exit code 4) when, at a quiet
// moment, other than one directory window stays open; at the end it says
// "monkey" with its counts and ends the program.

#include "../WindowDriver.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

const QStringList directoryWindows{QStringLiteral("frmMinisterstva"), QStringLiteral("frmBanky"),
                                   QStringLiteral("frmPsc"), QStringLiteral("frmFu")};

// What the monkey never presses or activates: (window, control) pairs. A
// copy in the backup list, activated (double click, Enter), is put back.
bool forbidden(const QWidget *window, const QString &control)
{
    const QString name = window ? window->objectName() : QString();
    return (name == QLatin1String("frmPoznamky") && control == QLatin1String("ARButton2"))
        || (name == QLatin1String("frmZaloha")
            && (control == QLatin1String("cmdObnovit") || control == QLatin1String("cmdSlozka")
                || control == QLatin1String("lstZalohy")))
        || (name == QLatin1String("frmSplash") && control == QLatin1String("ARButton3"));
}

using zorvatel::testing::say;
using zorvatel::testing::shownWindow;
using zorvatel::testing::shownWindows;

QWidget *directoryWindow()
{
    for (QWidget *window : shownWindows()) {
        if (directoryWindows.contains(window->objectName()))
            return window;
    }
    return nullptr;
}

class Monkey : public QObject
{
public:
    Monkey()
        : m_random(seed())
        , m_seconds(qEnvironmentVariableIntValue("ZORVATEL_MONKEY_SECONDS"))
    {
        say("seed " + QByteArray::number(seed()));
        connect(&m_tick, &QTimer::timeout, this, &Monkey::step);
        connect(&m_heartbeat, &QTimer::timeout, this, &Monkey::beat);
        m_tick.start(25);
        m_heartbeat.start(1000);
        m_clock.start();
    }

private:
    static quint32 seed() { return quint32(qEnvironmentVariableIntValue("ZORVATEL_MONKEY_SEED")); }

    void step()
    {
        // Leaving is not for the monkey.
        for (QWidget *window : shownWindows()) {
            if (auto *leave = window->findChild<QAction *>(QStringLiteral("mnuKonec")))
                leave->setEnabled(false);
        }
        if (!m_started) {
            if (QWidget *splash = shownWindow(QLatin1String("frmSplash"))) {
                later(splash->findChild<QAbstractButton *>(QStringLiteral("ARButton1")),
                      [](QAbstractButton *b) { b->click(); });
                m_started = true;
            }
            return;
        }
        if (m_clock.elapsed() > qint64(m_seconds) * 1000) {
            finish();
            return;
        }
        if (m_storing > 0) {
            storeNote();
            return;
        }
        for (QWidget *window : shownWindows())
            m_seen.insert(window->objectName());
        ++m_actions;
        if (m_actions % 150 == 0 && !QApplication::activeModalWidget()) {
            m_storing = 1;
            m_storeTicks = 0;
            return;
        }
        const int kind = int(m_random.bounded(100));
        if (kind < 15)
            chooseMenu();
        else if (kind < 45)
            click();
        else if (kind < 65)
            type();
        else
            pressKey();
    }

    // Runs an action after the current event, so that a modal box it
    // opens turns its own loop outside the monkey's step; dropped if the
    // control is gone by then, or if a modal box has come up meanwhile that
    // the control is not in: a user cannot reach behind one.
    template <typename Control, typename Action>
    void later(Control *control, Action action)
    {
        if (!control)
            return;
        QPointer<Control> guarded(control);
        QTimer::singleShot(0, this, [guarded, action] {
            if (guarded && reachable(guarded.data()))
                action(guarded.data());
        });
    }

    static bool reachable(QObject *control)
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal)
            return true;
        QObject *owner = control;
        while (owner && !owner->isWidgetType())
            owner = owner->parent();
        auto *widget = static_cast<QWidget *>(owner);
        return widget && (widget == modal || modal->isAncestorOf(widget));
    }

    // Where keys go: the modal box, or the focused control, or a window.
    QWidget *keyTarget() const
    {
        if (QWidget *modal = QApplication::activeModalWidget())
            return QApplication::focusWidget() && modal->isAncestorOf(QApplication::focusWidget())
                ? QApplication::focusWidget()
                : modal;
        if (QWidget *focus = QApplication::focusWidget())
            return focus;
        return directoryWindow();
    }

    void chooseMenu()
    {
        QWidget *window = directoryWindow();
        if (!window || QApplication::activeModalWidget())
            return;
        QList<QAction *> entries;
        for (QAction *action : window->findChildren<QAction *>()) {
            if (action->objectName().startsWith(QLatin1String("mnu")) && !action->menu() && !action->isSeparator()
                && action->isEnabled())
                entries << action;
        }
        if (entries.isEmpty())
            return;
        ++m_menus;
        later(entries.at(int(m_random.bounded(entries.size()))), [](QAction *a) { a->trigger(); });
    }

    void click()
    {
        QList<QWidget *> windows;
        if (QWidget *modal = QApplication::activeModalWidget())
            windows << modal;
        else
            windows = shownWindows();
        QList<QAbstractButton *> buttons;
        QList<QAbstractItemView *> views;
        for (QWidget *window : std::as_const(windows)) {
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
                if (button->isVisible() && button->isEnabled() && !forbidden(button->window(), button->objectName()))
                    buttons << button;
            }
            for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
                if (view->isVisible() && view->isEnabled() && view->model() && view->model()->rowCount() > 0)
                    views << view;
            }
        }
        if (!views.isEmpty() && m_random.bounded(3) == 0) {
            QAbstractItemView *view = views.at(int(m_random.bounded(views.size())));
            const QModelIndex index = view->model()->index(int(m_random.bounded(view->model()->rowCount())), 0);
            // A forbidden list is only clicked, never activated.
            const bool twice = m_random.bounded(2) == 0 && !forbidden(view->window(), view->objectName());
            ++m_clicks;
            later(view, [index, twice](QAbstractItemView *v) {
                const QRect cell = v->visualRect(index);
                if (!cell.isValid() || !v->viewport()->rect().contains(cell.center()))
                    return;
                if (twice)
                    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, cell.center());
                else
                    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, cell.center());
            });
            return;
        }
        if (buttons.isEmpty())
            return;
        ++m_clicks;
        later(buttons.at(int(m_random.bounded(buttons.size()))), [](QAbstractButton *b) { b->click(); });
    }

    void type()
    {
        static const QString letters = QStringLiteral("abcdeěščřžýáíéúůňťďó ABCŽŠ0123456789-,.");
        QString text;
        const int length = 1 + int(m_random.bounded(8));
        for (int i = 0; i < length; ++i)
            text += letters.at(int(m_random.bounded(letters.size())));
        ++m_typed;
        // Each character as a key event carrying it: Czech letters have no
        // key code of their own.
        later(keyTarget(), [text](QWidget *w) {
            QPointer<QWidget> target(w);
            for (const QChar c : text) {
                if (!target)
                    return;
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target, &press);
                if (!target)
                    return;
                QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(target, &release);
            }
        });
    }

    void pressKey()
    {
        static const QList<Qt::Key> keys{Qt::Key_Return, Qt::Key_Escape, Qt::Key_Tab,      Qt::Key_Backtab,
                                         Qt::Key_Down,   Qt::Key_Up,     Qt::Key_PageDown, Qt::Key_Space};
        // Alt with the access keys of the program's windows, O (delete a
        // note, put a backup back) aside.
        static const QString altLetters = QStringLiteral("dnhtpslmuajb");
        Qt::Key key = keys.at(int(m_random.bounded(keys.size())));
        Qt::KeyboardModifiers modifiers;
        if (m_random.bounded(4) == 0) {
            key = Qt::Key(Qt::Key_A + (altLetters.at(int(m_random.bounded(altLetters.size()))).unicode() - 'a'));
            modifiers = Qt::AltModifier;
        }
        ++m_keys;
        later(keyTarget(), [key, modifiers](QWidget *w) {
            // Space presses a focused button, Enter activates a list's item:
            // neither on a control the monkey never presses.
            const bool presses = key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter;
            if (presses && forbidden(w->window(), w->objectName()))
                return;
            QTest::keyClick(w, key, modifiers);
        });
    }

    // A note stored on purpose, step by step; given up when a step does
    // not come about.
    void storeNote()
    {
        if (++m_storeTicks > 80) {
            say("store abandoned");
            m_storing = 0;
            return;
        }
        QWidget *notes = shownWindow(QLatin1String("frmPoznamky"));
        switch (m_storing) {
        case 1:
            if (QWidget *window = directoryWindow()) {
                later(window->findChild<QAction *>(QStringLiteral("mnuPoznamky")), [](QAction *a) { a->trigger(); });
                m_storing = 2;
            }
            break;
        case 2:
            if (notes && !QApplication::activeModalWidget()) {
                later(notes->findChild<QAbstractButton *>(QStringLiteral("ARButton1")),
                      [](QAbstractButton *b) { b->click(); });
                m_storing = 3;
            }
            break;
        case 3:
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                for (QAbstractButton *button : box->buttons()) {
                    if (box->buttonRole(button) == QMessageBox::AcceptRole)
                        later(button, [](QAbstractButton *b) { b->click(); });
                }
                m_storing = 4;
            }
            break;
        case 4:
            if (auto *name = notes ? notes->findChild<QLineEdit *>(QStringLiteral("Text1")) : nullptr) {
                if (!QApplication::activeModalWidget() && !name->isReadOnly() && name->text().isEmpty()) {
                    m_storeName = QStringLiteral("opice %1").arg(++m_attempts);
                    name->setText(m_storeName);
                    later(notes->findChild<QAbstractButton *>(QStringLiteral("ARButton3")),
                          [](QAbstractButton *b) { b->click(); });
                    m_storing = 5;
                }
            }
            break;
        case 5:
            if (auto *jump = notes ? notes->findChild<QComboBox *>(QStringLiteral("DBCombo1")) : nullptr) {
                if (jump->findText(m_storeName) >= 0) {
                    say("stored " + m_storeName.toUtf8());
                    ++m_stored;
                    m_storing = 0;
                }
            }
            break;
        default:
            m_storing = 0;
        }
    }

    void beat()
    {
        say("alive " + QByteArray::number(m_actions));
        // A quiet moment: no box open, nothing being switched. One
        // directory window, and only one, stays open.
        if (!m_started || QApplication::activeModalWidget() || QApplication::activePopupWidget())
            return;
        int open = 0;
        for (QWidget *window : shownWindows())
            open += directoryWindows.contains(window->objectName()) ? 1 : 0;
        m_wrongBeats = open == 1 ? 0 : m_wrongBeats + 1;
        if (m_wrongBeats >= 3) {
            say("FAIL directory windows open: " + QByteArray::number(open));
            QCoreApplication::exit(4);
        }
    }

    void finish()
    {
        m_tick.stop();
        m_heartbeat.stop();
        QStringList seen(m_seen.begin(), m_seen.end());
        seen.sort();
        say(QStringLiteral("monkey seed %1: %2 actions, %3 menu entries, %4 clicks, %5 typings, %6 keys, %7 notes "
                           "stored on purpose; %8 windows seen: %9")
                .arg(seed())
                .arg(m_actions)
                .arg(m_menus)
                .arg(m_clicks)
                .arg(m_typed)
                .arg(m_keys)
                .arg(m_stored)
                .arg(seen.size())
                .arg(seen.join(QStringLiteral(", ")))
                .toUtf8());
        QCoreApplication::exit(0);
    }

    QRandomGenerator m_random;
    int m_seconds = 0;
    QTimer m_tick;
    QTimer m_heartbeat;
    QElapsedTimer m_clock;
    bool m_started = false;
    int m_actions = 0, m_menus = 0, m_clicks = 0, m_typed = 0, m_keys = 0, m_attempts = 0, m_stored = 0;
    int m_storing = 0;
    int m_storeTicks = 0;
    QString m_storeName;
    QSet<QString> m_seen;
    int m_wrongBeats = 0;
};

} // namespace

class MonkeyPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "monkey.json")

public:
    QObject *create(const QString &, const QString &) override { return new Monkey; }
};

#include "monkey.moc"
