#include "NotesFixture.h"

#include "database/Database.h"
#include "database/RecordTable.h"
#include "notesdata/ServerNotesStore.h"

namespace zorvatel::testing {

QString integrity(const QString &path)
{
    QString error;
    const auto db = database::Database::create(path, &error);
    const auto rows = db ? db->query(QStringLiteral("PRAGMA integrity_check"), &error) : nullptr;
    return rows && rows->rowCount() > 0 ? rows->text(0, 0) : error;
}

void NotesFixture::initTestCase()
{
    if (!qEnvironmentVariableIsSet("ZORVATEL_NOTES_ON_SERVER"))
        return;
    m_server = std::make_unique<PostgresServer>();
    QString error;
    QVERIFY2(startNotesServer(*m_server, &error), qPrintable(error));
}

void NotesFixture::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = makeNotesFile(m_dir->path(),
                           {{QStringLiteral("Nákup"), QStringLiteral("chléb\r\nmléko")},
                            {QStringLiteral("Porada"), QStringLiteral("v úterý")},
                            {QStringLiteral("Řemeslník"), QStringLiteral("zavolat")}});
    QVERIFY(!m_path.isEmpty());
    m_services = std::make_unique<TestServices>(m_dir->path());
    if (onServer()) {
        // The same three notes, IDs from 1.
        QVERIFY(m_server->sql({QStringLiteral("TRUNCATE \"POZNAMKY\", \"ULOZENE_ZAZNAMY\" RESTART IDENTITY")}));
        notesdata::ServerNotesStore server(m_server->connection());
        for (const auto &[name, text] :
             {std::pair{"Nákup", "chléb\r\nmléko"}, std::pair{"Porada", "v úterý"}, std::pair{"Řemeslník", "zavolat"}})
            QVERIFY(server.insert({0, name, text}) > 0);
        m_services->services.notesServer = m_server->connection();
    }
}

QStringList NotesFixture::storedNotes() const
{
    if (!onServer())
        return notesInFile(m_path);
    QList<notesdata::Note> notes;
    notesdata::ServerNotesStore(m_server->connection()).list(&notes);
    QStringList all;
    for (const auto &note : std::as_const(notes))
        all << QString::number(note.id) + QLatin1Char(':') + QString::fromUtf8(note.name) + QLatin1Char(':')
                + QString::fromUtf8(note.text);
    return all;
}

bool NotesFixture::otherWrites(const QString &sql)
{
    return onServer() ? m_server->sql({sql}) : runSql(m_path, {sql});
}

void NotesFixture::cleanup()
{
    m_window.reset();
    m_services.reset();
    m_dir.reset();
}

notes::NotesWindow &NotesFixture::open()
{
    m_window = std::make_unique<notes::NotesWindow>(m_services->services);
    m_window->show();
    return *m_window;
}

QPushButton *NotesFixture::button(const char *name) const
{
    return m_window->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace zorvatel::testing
