// zorvatel-makedb: builds the program's database files from the data folder.
//
//   zorvatel-makedb build DATA_FOLDER OUTPUT_FOLDER
//       writes OUTPUT_FOLDER/Zorvatel.mdb from the data files;
//   zorvatel-makedb notes OUTPUT_FOLDER
//       creates an empty OUTPUT_FOLDER/zorpoz.mdb for notes when there is none yet;
//   zorvatel-makedb import TABLE PUBLIC_FILE DATA_FILE
//       takes a newer public file into a data file, keeping every known record's ID.

#include "Builder.h"
#include "store/FileNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

using namespace zorvatel;
using namespace zorvatel::data;

namespace {

int usage()
{
    QTextStream(stderr) << "usage: zorvatel-makedb build DATA_FOLDER OUTPUT_FOLDER\n"
                           "       zorvatel-makedb notes OUTPUT_FOLDER\n"
                           "       zorvatel-makedb import TABLE PUBLIC_FILE DATA_FILE\n";
    return 2;
}

int build(const QString &dataFolder, const QString &outputFolder)
{
    QTextStream err(stderr);
    QDir().mkpath(outputFolder);
    QList<Problem> problems;
    if (!buildDirectoryDatabase(dataFolder, store::applicationFile(outputFolder, store::directoryDatabaseName),
                                &problems)) {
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
    if (!ensureNotesDatabase(store::applicationFile(outputFolder, store::notesDatabaseName), &error)) {
        QTextStream(stderr) << "zorvatel-makedb: " << store::notesDatabaseName << ": " << error << '\n';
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
    return usage();
}
