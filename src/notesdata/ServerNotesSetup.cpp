#include "notesdata/ServerConnection.h"
#include "notesdata/ServerNotesStore.h"

#include <algorithm>

// Making a server ready for the office's notes: the tables, the
// notification of changes and the role its users are given.

namespace zorvatel::notesdata {

namespace {

// The notes table as the server holds it. Its names are those of the notes
// file, quoted so that they keep their case.
const char createTable[] = R"(CREATE TABLE IF NOT EXISTS "POZNAMKY" (
    "ID" bigint GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    "NAZEV" bytea,
    "TEXT" bytea))";
// Every change of the notes, told to every copy listening once per
// statement: a copy reads the list again.
const char createNotifier[] = R"(CREATE OR REPLACE FUNCTION zorvatel_poznamky_zmena() RETURNS trigger
    LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_notify('zorvatel_poznamky', TG_OP); RETURN NULL; END $$)";
const char createTrigger[] = R"(CREATE OR REPLACE TRIGGER zorvatel_poznamky_zmena
    AFTER INSERT OR UPDATE OR DELETE ON "POZNAMKY"
    FOR EACH STATEMENT EXECUTE FUNCTION zorvatel_poznamky_zmena())";
const char createRole[] = R"(DO $$ BEGIN
    CREATE ROLE zorvatel_poznamky NOLOGIN;
EXCEPTION WHEN duplicate_object THEN NULL;
END $$)";
// Which note holds a directory's record kept as a note, as in the notes file.
const char createSavedTable[] = R"(CREATE TABLE IF NOT EXISTS "ULOZENE_ZAZNAMY" (
    "ADRESAR" text NOT NULL,
    "ZAZNAM" bigint NOT NULL,
    "POZNAMKA" bigint NOT NULL,
    "PORADI" bigint NOT NULL,
    "ZAPSANY_NAZEV" bytea,
    "ZAPSANY_TEXT" bytea,
    PRIMARY KEY ("ADRESAR", "ZAZNAM")))";
const char grantRole[] =
    R"(GRANT SELECT, INSERT, UPDATE, DELETE ON "POZNAMKY", "ULOZENE_ZAZNAMY" TO zorvatel_poznamky)";
// A copy put back sets the ID counter.
const char grantCounter[] = R"(DO $$ BEGIN
    EXECUTE format('GRANT USAGE, SELECT, UPDATE ON SEQUENCE %s TO zorvatel_poznamky',
                   pg_get_serial_sequence('"POZNAMKY"', 'ID'));
END $$)";
const char tableColumns[] = R"(SELECT column_name::text::bytea, data_type::text::bytea
    FROM information_schema.columns
    WHERE table_schema = current_schema() AND table_name = 'POZNAMKY' ORDER BY ordinal_position)";

} // namespace

bool ServerNotesStore::prepareServer(const QString &connection, QStringList *report, QString *error)
{
    constexpr std::chrono::milliseconds limit{30000};
    ServerConnection server;
    const auto failed = [&] {
        *error = server.lastError();
        return false;
    };
    if (!server.open(connection, limit))
        return failed();
    ServerRows columns;
    if (!server.run(QString::fromUtf8(tableColumns), {}, &columns, limit))
        return failed();
    if (columns.rowCount() == 0) {
        if (!server.run(QString::fromUtf8(createTable), limit))
            return failed();
        *report << QStringLiteral("created the table POZNAMKY");
    } else {
        // The shape the program writes, and nothing else.
        const QList<QPair<QByteArray, QByteArray>> wanted{{"ID", "bigint"}, {"NAZEV", "bytea"}, {"TEXT", "bytea"}};
        QList<QPair<QByteArray, QByteArray>> found;
        for (int r = 0; r < columns.rowCount(); ++r)
            found.append({columns.cell(r, 0), columns.cell(r, 1)});
        if (found != wanted) {
            QStringList differences;
            for (const auto &column : wanted) {
                const auto there =
                    std::find_if(found.begin(), found.end(), [&](const auto &f) { return f.first == column.first; });
                if (there == found.end())
                    differences << QStringLiteral("column %1 is missing").arg(QString::fromUtf8(column.first));
                else if (there->second != column.second)
                    differences << QStringLiteral("column %1 is %2, not %3")
                                       .arg(QString::fromUtf8(column.first), QString::fromUtf8(there->second),
                                            QString::fromUtf8(column.second));
            }
            for (const auto &column : found) {
                if (std::none_of(wanted.begin(), wanted.end(), [&](const auto &w) { return w.first == column.first; }))
                    differences
                        << QStringLiteral("column %1 is not the program's").arg(QString::fromUtf8(column.first));
            }
            *error = QStringLiteral("the table POZNAMKY has another shape: ") + differences.join(QStringLiteral("; "));
            return false;
        }
        *report << QStringLiteral("the table POZNAMKY is there");
    }
    for (const char *statement :
         {createSavedTable, createNotifier, createTrigger, createRole, grantRole, grantCounter}) {
        if (!server.run(QString::fromUtf8(statement), limit))
            return failed();
    }
    *report << QStringLiteral("changes are notified on the channel %1").arg(QLatin1String(channel))
            << QStringLiteral("the role %1 may read and write the notes; grant it to each user")
                   .arg(QLatin1String(usersRole));
    return true;
}

} // namespace zorvatel::notesdata
