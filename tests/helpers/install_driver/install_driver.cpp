// Drives an installed Zorvatel the way a user would, from inside its own
// process: a Qt generic plugin, loaded by any Qt program started with
// QT_PLUGIN_PATH pointing here and QT_QPA_GENERIC_PLUGINS=zorvateldriver.
// It knows the program only by its windows' and controls' names.
//
// Steps: the splash window's start button; the ministries window, said on
// standard output; its "Poznámky" entry; "Přidat", confirmed; a note named
// by $ZORVATEL_DRIVER_NOTE typed; the notes window closed, which stores it;
// the program ended. Each step is said when done; a step not reached in 30
// seconds ends the program with exit code 3.

#include "../WindowDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QGenericPlugin>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>

namespace {

using zorvatel::testing::say;

QWidget *shownWindow(const char *name)
{
    return zorvatel::testing::shownWindow(QLatin1String(name));
}

// Clicks after the current event, so that a modal box it opens runs its
// loop outside the driver's step.
void clickLater(QAbstractButton *button)
{
    QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
}

class Driver : public QObject
{
public:
    Driver()
    {
        connect(&m_timer, &QTimer::timeout, this, &Driver::step);
        m_timer.start(50);
        m_clock.start();
    }

private:
    void step()
    {
        if (m_clock.elapsed() > 30000) {
            std::printf("stuck at step %d\n", m_step);
            std::fflush(stdout);
            QCoreApplication::exit(3);
            return;
        }
        switch (m_step) {
        case 0:
            if (QWidget *splash = shownWindow("frmSplash")) {
                clickLater(splash->findChild<QAbstractButton *>(QStringLiteral("ARButton1")));
                next("splash");
            }
            break;
        case 1:
            if (QWidget *ministries = shownWindow("frmMinisterstva")) {
                if (auto *notes = ministries->findChild<QAction *>(QStringLiteral("mnuPoznamky"))) {
                    QMetaObject::invokeMethod(notes, &QAction::trigger, Qt::QueuedConnection);
                    next("ministerstva");
                }
            }
            break;
        case 2:
            if (QWidget *notes = shownWindow("frmPoznamky")) {
                clickLater(notes->findChild<QAbstractButton *>(QStringLiteral("ARButton1")));
                next("pridat");
            }
            break;
        case 3:
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                for (QAbstractButton *button : box->buttons()) {
                    if (box->buttonRole(button) == QMessageBox::AcceptRole)
                        clickLater(button);
                }
                next("potvrzeno");
            }
            break;
        case 4:
            if (QWidget *notes = shownWindow("frmPoznamky")) {
                auto *name = notes->findChild<QLineEdit *>(QStringLiteral("Text1"));
                auto *text = notes->findChild<QPlainTextEdit *>(QStringLiteral("Text2"));
                if (name && !name->isReadOnly() && text) {
                    name->setText(qEnvironmentVariable("ZORVATEL_DRIVER_NOTE"));
                    text->setPlainText(QStringLiteral("uloženo nainstalovaným programem"));
                    notes->close();
                    next("napsano");
                }
            }
            break;
        case 5:
            if (!shownWindow("frmPoznamky")) {
                next("ulozeno");
                QCoreApplication::exit(0);
            }
            break;
        default:
            break;
        }
    }

    void next(const char *done)
    {
        say(done);
        ++m_step;
        m_clock.restart();
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    int m_step = 0;
};

} // namespace

class DriverPlugin : public QGenericPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "install_driver.json")

public:
    QObject *create(const QString &, const QString &) override { return new Driver; }
};

#include "install_driver.moc"
