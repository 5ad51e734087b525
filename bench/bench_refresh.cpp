// bench_refresh: refreshing the municipalities from a publisher's list of
// 1,000,000 parts of municipalities (synthetic, in Česká pošta's format and
// encoding, shaped like the real one), against a floor measured in the same
// run: reading the list and our data file and writing the data file anew,
// and nothing else.

#include "Csv.h"
#include "Facts.h"
#include "Refresh.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace zorvatel::data;

namespace {

constexpr int rows = 1000000;
constexpr int rounds = 3;

// The publisher's list: parts of municipalities with postal codes, four
// parts a municipality, the first bearing its name, most sharing its postal
// code; every `renamedEvery`-th part renamed, as a newer list would have it.
QByteArray publisherList(int renamedEvery)
{
    QByteArray out = "kodcobce;nazcobce;psc;kodobce;nazobce;kodokresu;nazokresu;kodkraj;nazevkraj;kodmomc;nazmomc;"
                     "kodpobvod;nazpobvod\r\n";
    out.reserve(rows * 80);
    QRandomGenerator random(2026);
    for (int i = 0; i < rows; ++i) {
        const int municipality = i / 4;
        QByteArray part =
            i % 4 == 0 ? "Obec " + QByteArray::number(municipality) : "\xc8\xe1st " + QByteArray::number(i); // "Část"
        if (renamedEvery > 0 && i % renamedEvery == 1)
            part += " nov\xe1";
        const int code = 10000 + (municipality * 7919) % 89999;
        const QByteArray psc = QByteArray::number(random.bounded(10) == 0 ? code + 1 : code);
        out += QByteArray::number(i) + ';' + part + ';' + psc + ';' + QByteArray::number(municipality) + ";Obec "
            + QByteArray::number(municipality) + ';' + QByteArray::number(municipality % 77) + ";Okres "
            + QByteArray::number(municipality % 77) + ";1;Kraj;;;;\r\n";
    }
    return out;
}

bool write(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.csv"));
    const QString newer = dir.filePath(QStringLiteral("newer.csv"));
    if (!write(first, publisherList(0)) || !write(newer, publisherList(100))) {
        out << "cannot write the lists\n";
        return 1;
    }
    const QString data = dir.filePath(QStringLiteral("data"));
    QDir().mkpath(data);
    const QString dates = QDir(data).filePath(QString::fromLatin1(dataDatesFile));
    write(dates, "table,date\nBANKY,2026-01-04\nFU,2025-11-13\nMINISTERSTVA,2026-01-04\nPSC,2025-05-12\n");
    write(QDir(data).filePath(QStringLiteral("psc.csv")), "ID,Obec,PSČ,UTO,Okres,Pošta\n");

    QList<Problem> problems;
    RefreshReport report;
    RefreshOptions options;
    options.force = true;
    options.sourceDate = QDate(2025, 5, 12);
    if (!refreshFromPublisher(Publisher::CeskaPosta, first, data, options, &report, &problems)) {
        out << problems.value(0).toString() << '\n';
        return 1;
    }
    const QByteArray firstData = [&] {
        QFile file(QDir(data).filePath(QStringLiteral("psc.csv")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const int records = report.kept + int(report.added.size());

    QList<double> refreshes;
    QList<double> floors;
    QElapsedTimer clock;
    for (int round = 0; round < rounds; ++round) {
        // The floor: the list and our data file read, the data file written
        // anew, and what was read let go, as the refresh lets it go.
        write(QDir(data).filePath(QStringLiteral("psc.csv")), firstData);
        clock.start();
        {
            PublisherFile list;
            readPublisherFile(newer, &list, &problems);
            CsvFile ours;
            readCsv(QDir(data).filePath(QStringLiteral("psc.csv")), &ours, &problems);
            QByteArray csv = csvLine(ours.header);
            for (const CsvRecord &record : std::as_const(ours.records))
                appendCsvLine(&csv, record.fields);
            writeWhole(QDir(dir.path()).filePath(QStringLiteral("floor.csv")), csv, &problems);
        }
        floors << clock.nsecsElapsed() / 1e6;

        // The refresh of our data from the newer list.
        clock.start();
        if (!refreshFromPublisher(Publisher::CeskaPosta, newer, data, options, &report, &problems)) {
            out << problems.value(0).toString() << '\n';
            return 1;
        }
        refreshes << clock.nsecsElapsed() / 1e6;
    }
    const double refresh = median(refreshes);
    const double floor = median(floors);
    out << "refreshing " << records << " municipality rows from a list of " << rows << " parts (" << report.kept
        << " kept, " << report.added.size() << " new, " << report.removed.size() << " removed), median of " << rounds
        << ":\n";
    out << QStringLiteral("  refresh %1 ms; reading the list and the data file and writing it alone %2 ms; "
                          "ratio %3× "
                          "(target 1.5×)\n")
               .arg(refresh, 0, 'f', 0)
               .arg(floor, 0, 'f', 0)
               .arg(refresh / floor, 0, 'f', 2);
    return 0;
}
