#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zorvatel::database {
class RecordSet;
}

namespace zorvatel::testing {

// Sets a record set up to read `query` (or a table's bare name) from the
// file at `path`, read-only and not exclusive, as a directory window's
// sources read.
void readOnlySource(database::RecordSet &source, const QString &path, const QString &query);

// The project's data folder.
QString dataFolder();

// Builds Zorvatel.mdb in the folder from the project's data files; returns its path.
QString buildDirectoryDatabase(const QString &folder);

// Runs SQL statements in order on a database file, creating it when it is
// missing; for small fixtures.
bool runSql(const QString &databasePath, const QStringList &statements);

// A notes file zorpoz.mdb in the folder holding the notes (name, text) in
// order, their IDs from 1; returns its path, empty on failure.
QString makeNotesFile(const QString &folder, const QList<QPair<QString, QString>> &notes);

// A table PSC of places, its name column Obec in Czech order, holding the
// names in the order given (IDs from 1), in the database file at the path;
// returns the path, empty on failure.
QString makePlacesFile(const QString &path, const QStringList &names);

// A table BANKY of three banks, inserted out of order (IDs 5, 9, 17 for
// Česká spořitelna, Air Bank, Citibank), in Zorvatel.mdb in the folder;
// returns its path, empty on failure.
QString makeBanksFile(const QString &folder);

// A note as the file holds it.
struct StoredNote
{
    QString id;
    QString name;
    QString text;
};

// The notes of a file in ID order, read by a connection of their own, as
// another program would; with `sound`, whether SQLite finds the file whole.
// An unreadable file gives one note whose name says why.
QList<StoredNote> storedNotes(const QString &path, bool *sound = nullptr);
// The same as "ID:name:text" each.
QStringList notesInFile(const QString &path, bool *sound = nullptr);

// A table T of six places whose columns hold text in Czech order, postal
// codes, a mix of empty cells, numbers and text, and a group, in ID order
// Žatec, Cheb, Brno, Čáslav, Hustopeče, chata; for sorting.
bool makeSortingFixture(const QString &databasePath);

} // namespace zorvatel::testing
