#pragma once

#include "NotesServer.h"
#include "TestSupport.h"

#include "notes/NotesWindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace zorvatel::testing {

// What SQLite's own check says of a file: "ok" when it is sound.
QString integrity(const QString &path);

// The notes window over a notes file of three notes, made anew for each
// test. With ZORVATEL_NOTES_ON_SERVER set the window's notes are on a
// PostgreSQL server of the test's own instead of the notes file; the cases
// about the file itself do not apply there.
class NotesFixture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

protected:
    notes::NotesWindow &open();
    QPushButton *button(const char *name) const;
    // The notes as they are stored, "ID:name:text" each, in ID order.
    QStringList storedNotes() const;
    // A statement written straight into the notes by another program.
    bool otherWrites(const QString &sql);
    bool onServer() const { return m_server != nullptr; }

    std::unique_ptr<PostgresServer> m_server;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    std::unique_ptr<TestServices> m_services;
    std::unique_ptr<notes::NotesWindow> m_window;
};

} // namespace zorvatel::testing
