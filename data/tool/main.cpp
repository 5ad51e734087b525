// zorvatel-makedb: builds the program's database files from the data folder.
//
//   zorvatel-makedb build DATA_FOLDER OUTPUT_FOLDER
//       writes OUTPUT_FOLDER/Zorvatel.mdb from the data files;
//   zorvatel-makedb notes OUTPUT_FOLDER
//       creates an empty OUTPUT_FOLDER/zorpoz.mdb for notes when there is none yet;
//   zorvatel-makedb import TABLE PUBLIC_FILE DATA_FILE
//       takes a newer public file into a data file, keeping every known record's ID;
//   zorvatel-makedb refresh ceska-posta|cnb PUBLISHER_FILE DATA_FOLDER
//                   [--date yyyy-mm-dd] [--dry-run] [--force]
//       brings psc.csv (from Česká pošta's list of parts of municipalities with
//       their postal codes) or banky.csv (from the central bank's list of bank
//       codes) up to date and prints what changed;
//   zorvatel-makedb notes-server init CONNECTION
//       makes a PostgreSQL database ready to hold an office's notes (may be
//       run again);
//   zorvatel-makedb notes-server import CONNECTION NOTES_FILE
//       brings the notes of a user's own zorpoz.mdb onto that server.
//   CONNECTION is a libpq connection string or service ("service=zorvatel");
//   a password comes from ~/.pgpass or the service file, never from here.

#include "Builder.h"
#include "Refresh.h"
#include "database/FileLocations.h"
#include "notesdata/FileNotesStore.h"
#include "notesdata/ServerNotesStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

using namespace zorvatel;
using namespace zorvatel::data;

namespace {

int usage()
{
    QTextStream(stderr) << "usage: zorvatel-makedb build DATA_FOLDER OUTPUT_FOLDER\n"
                           "       zorvatel-makedb notes OUTPUT_FOLDER\n"
                           "       zorvatel-makedb import TABLE PUBLIC_FILE DATA_FILE\n"
                           "       zorvatel-makedb refresh ceska-posta|cnb PUBLISHER_FILE DATA_FOLDER\n"
                           "                       [--date yyyy-mm-dd] [--dry-run] [--force]\n"
                           "       zorvatel-makedb notes-server init CONNECTION\n"
                           "       zorvatel-makedb notes-server import CONNECTION NOTES_FILE\n";
    return 2;
}

int build(const QString &dataFolder, const QString &outputFolder)
{
    QTextStream err(stderr);
    QDir().mkpath(outputFolder);
    QList<Problem> problems;
    if (!buildDirectoryDatabase(dataFolder, database::directoryDatabasePath(outputFolder), &problems)) {
        for (const Problem &p : std::as_const(problems))
            err << "zorvatel-makedb: " << p.toString() << '\n';
        return 1;
    }
    return 0;
}

int notes(const QString &outputFolder)
{
    QDir().mkpath(outputFolder);
    QString error;
    if (!ensureNotesDatabase(database::notesDatabasePath(outputFolder), &error)) {
        QTextStream(stderr) << "zorvatel-makedb: " << database::notesDatabaseName << ": " << error << '\n';
        return 1;
    }
    return 0;
}

int import(const QString &table, const QString &publicFile, const QString &dataFile)
{
    QTextStream err(stderr);
    const TableSpec *spec = tableSpec(table);
    if (!spec) {
        err << "zorvatel-makedb: no table " << table << '\n';
        return 2;
    }
    QList<Problem> problems;
    int kept = 0;
    int added = 0;
    if (!importPublicFile(*spec, publicFile, dataFile, &problems, &kept, &added)) {
        for (const Problem &p : std::as_const(problems))
            err << "zorvatel-makedb: " << p.toString() << '\n';
        return 1;
    }
    QTextStream(stdout) << dataFile << ": " << kept << " records kept their ID, " << added << " new\n";
    return 0;
}

int refresh(QStringList args)
{
    QTextStream err(stderr);
    RefreshOptions options;
    for (qsizetype i = 0; i < args.size();) {
        const QString arg = args.at(i);
        if (arg == QLatin1String("--dry-run")) {
            options.dryRun = true;
        } else if (arg == QLatin1String("--force")) {
            options.force = true;
        } else if (arg == QLatin1String("--date") && i + 1 < args.size()) {
            options.sourceDate = QDate::fromString(args.at(i + 1), Qt::ISODate);
            if (!options.sourceDate.isValid())
                return usage();
            args.removeAt(i);
        } else {
            ++i;
            continue;
        }
        args.removeAt(i);
    }
    if (args.size() != 3)
        return usage();
    Publisher publisher;
    if (args.at(0) == QLatin1String("ceska-posta"))
        publisher = Publisher::CeskaPosta;
    else if (args.at(0) == QLatin1String("cnb"))
        publisher = Publisher::Cnb;
    else
        return usage();
    RefreshReport report;
    QList<Problem> problems;
    if (!refreshFromPublisher(publisher, args.at(1), args.at(2), options, &report, &problems)) {
        for (const Problem &p : std::as_const(problems))
            err << "zorvatel-makedb: " << p.toString() << '\n';
        return 1;
    }
    QTextStream out(stdout);
    out << report.toText();
    if (options.dryRun)
        out << "(a dry run: nothing was written)\n";
    return 0;
}

int notesServer(const QStringList &args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (args.size() == 2 && args.at(0) == QLatin1String("init")) {
        QStringList report;
        QString error;
        if (!notesdata::ServerNotesStore::prepareServer(args.at(1), &report, &error)) {
            err << "zorvatel-makedb: " << error << '\n';
            return 1;
        }
        for (const QString &line : std::as_const(report))
            out << line << '\n';
        return 0;
    }
    if (args.size() != 3 || args.at(0) != QLatin1String("import"))
        return usage();
    if (!QFileInfo(args.at(2)).isFile()) {
        err << "zorvatel-makedb: " << args.at(2) << ": no such notes file\n";
        return 1;
    }
    notesdata::FileNotesStore file(args.at(2));
    QList<notesdata::Note> notes;
    if (!file.list(&notes)) {
        err << "zorvatel-makedb: " << args.at(2) << ": " << file.lastError() << '\n';
        return 1;
    }
    notesdata::ServerNotesStore server(args.at(1));
    // One transaction of a note a round trip: a large file over a slow link
    // takes its time.
    server.setWaitLimit(std::chrono::minutes(30));
    int imported = 0;
    int alreadyThere = 0;
    if (!server.importNotes(notes, &imported, &alreadyThere)) {
        err << "zorvatel-makedb: " << server.serverName() << ": " << server.lastError() << '\n';
        return 1;
    }
    out << server.serverName() << ": " << imported << " notes imported, " << alreadyThere << " already on the server\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.at(0) == QLatin1String("build"))
        return build(args.at(1), args.at(2));
    if (args.size() == 4 && args.at(0) == QLatin1String("import"))
        return import(args.at(1), args.at(2), args.at(3));
    if (args.size() == 2 && args.at(0) == QLatin1String("notes"))
        return notes(args.at(1));
    if (args.size() >= 4 && args.at(0) == QLatin1String("refresh"))
        return refresh(args.mid(1));
    if (args.size() >= 2 && args.at(0) == QLatin1String("notes-server"))
        return notesServer(args.mid(1));
    return usage();
}
