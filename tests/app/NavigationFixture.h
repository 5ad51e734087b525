#pragma once

#include "DetailBoxes.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "WindowNames.h"

#include "app/ChooserWindow.h"
#include "app/MenuTree.h"
#include "app/Shell.h"
#include "database/Database.h"
#include "database/FileLocations.h"
#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "directories/DirectoryWindow.h"
#include "help/AboutWindow.h"
#include "notes/BackupWindow.h"
#include "notes/NotesWindow.h"
#include "platform/CzechTexts.h"
#include "platform/Twips.h"
#include "searchwindow/SearchWindow.h"
#include "telephony/DialDialog.h"
#include "widgets/DataModels.h"
#include "widgets/SearchList.h"
#include "widgets/TabbedContainer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTreeView>

#include <memory>

namespace zorvatel::testing {

inline const QStringList directoryWindows{QStringLiteral("frmMinisterstva"), QStringLiteral("frmBanky"),
                                          QStringLiteral("frmPsc"), QStringLiteral("frmFu")};

// The shell over a directory database made once, with the platform's
// doubles, made anew for each test; the windows it opens and closes are
// recorded in m_events as "opened <name>" and "closed <name>".
class NavigationFixture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

protected:
    QWidget *open(const QString &name) { return &m_shell->windows().show(testing::kindNamed(name)); }
    QAction *action(QWidget *window, const QString &name) const { return window->findChild<QAction *>(name); }
    QStringList openDirectoryWindows() const;
    // Waits for a switch between directory windows to end: the pause
    // notice is up from its first step to its last.
    bool switchEnded() const
    {
        return QTest::qWaitFor([this] { return !m_shell->windows().isOpen(app::WindowKind::Pause); });
    }
    zorvatel::app::ChooserWindow *chooserFrom(QWidget *window);

    QTemporaryDir m_dir;
    std::unique_ptr<ShellFixture> m_fixture;
    TestServices *m_services = nullptr;
    app::Shell *m_shell = nullptr;
    QStringList m_events;
};

} // namespace zorvatel::testing

// The names the tests over the fixture use most, without their namespaces.
using zorvatel::app::Shell;
using zorvatel::app::WindowKind;
using zorvatel::app::windowName;
using zorvatel::testing::directoryWindows;
using zorvatel::testing::kindNamed;
using zorvatel::testing::namesOf;
using zorvatel::testing::TestServices;
