// Typing, choosing and sorting in a directory window of a municipalities-
// shaped table, at 16,000 and 1,000,000 rows:
//  - a keystroke: the search list moved to the first matching row (painting
//    excluded), median over many prefixes;
//  - a choice: the chosen row shown in the detail boxes, median;
//  - sorting the grid by a text column, against the floor of std::sort over
//    precomputed ICU sort keys of the same strings, and against
//    QSortFilterProxyModel sorting the same rows with the same generic compare.
//
//   bench_search [--rows N,N,...] [--no-proxy]

#include "BenchSupport.h"
#include "database/CzechCollation.h"
#include "database/PodBuffer.h"
#include "database/RecordSet.h"
#include "database/RecordTable.h"
#include "directories/Catalogue.h"
#include "directories/DirectoryWindow.h"
#include "platform/HelpFile.h"
#include "platform/Services.h"
#include "search/GridSort.h"
#include "search/QuickSearch.h"
#include "widgets/DataGrid.h"
#include "widgets/DataModels.h"
#include "widgets/SearchList.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSortFilterProxyModel>
#include <QTextStream>

#include <algorithm>
#include <cstring>
#include <numeric>

using namespace zorvatel;

namespace {

// Elapsed time as fractional milliseconds, taken from the nanosecond count so short intervals keep
// their precision; callers that report microseconds multiply the result by 1000.
double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

// The same generic compare as the grid's, made the way a proxy model makes it:
// on the displayed strings, one pair at a time.
class GenericProxy : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Each call converts both display strings to UTF-8 again and classifies them, so the whole
    // cost of the compare is paid once per pair, with no key kept between calls.
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        const QByteArray a = left.data().toString().toUtf8();
        const QByteArray b = right.data().toString().toUtf8();
        double x = 0;
        double y = 0;
        const auto kindA = search::classify({a.constData(), size_t(a.size())}, &x);
        const auto kindB = search::classify({b.constData(), size_t(b.size())}, &y);
        // Cells of different kinds are never compared by their text: the order of the enumerators
        // of search::CellKind alone decides, and only cells of the same kind reach the number or
        // collation step.
        if (kindA != kindB)
            return kindA < kindB;
        if (kindA == search::CellKind::Number)
            return x < y;
        return database::CzechCollation::instance().compare({a.constData(), size_t(a.size())},
                                                            {b.constData(), size_t(b.size())})
            < 0;
    }
};

// The same compare the usual Qt way: QCollator for the Czech order, the
// locale's number parsing.
class QtCollatorProxy : public QSortFilterProxyModel
{
public:
    // The collator and the locale are both built for Czech in the Czech Republic, so the text
    // order follows Czech collation and number parsing uses the Czech decimal comma.
    explicit QtCollatorProxy(QObject *parent = nullptr)
        : QSortFilterProxyModel(parent)
        , m_collator(QLocale(QLocale::Czech, QLocale::CzechRepublic))
        , m_locale(QLocale::Czech, QLocale::CzechRepublic)
    {
    }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        // Trimmed first, so surrounding spaces change neither a cell's kind nor its place in the
        // order.
        const QString a = left.data().toString().trimmed();
        const QString b = right.data().toString().trimmed();
        const int kindA = kind(a);
        const int kindB = kind(b);
        if (kindA != kindB)
            return kindA < kindB;
        // Both strings are parsed a second time here, after kind() has already parsed them once to
        // classify them.
        if (kindA == 1)
            return m_locale.toDouble(a) < m_locale.toDouble(b);
        return m_collator.compare(a, b) < 0;
    }

private:
    // Kinds are 0 for empty, 1 for text the locale reads as a number, and 2 for anything else, so
    // empty cells sort first, then numbers, then other text.
    int kind(const QString &s) const
    {
        if (s.isEmpty())
            return 0;
        bool number = false;
        m_locale.toDouble(s, &number);
        return number ? 1 : 2;
    }

    QCollator m_collator;
    QLocale m_locale;
};

// Builds the collation key of every cell of the column into one buffer before the clock starts, so
// only std::sort over the ready keys is timed; keys are rebuilt on every call, and none of that
// building is measured.
double sortFloor(const database::RecordTable &rows, int column)
{
    database::PodBuffer<char> keys;
    std::vector<uint32_t> ends(size_t(rows.rowCount()));
    std::string key;
    for (int r = 0; r < rows.rowCount(); ++r) {
        key.clear();
        database::CzechCollation::instance().appendSortKey(rows.cell(r, column), &key);
        keys.append(key.data(), key.size());
        // ends[r] is the offset just past row r's key; for keys of 3 and 5 bytes it holds 3 and 8,
        // and row 1's key starts at ends[0] = 3.
        ends[size_t(r)] = uint32_t(keys.size());
    }
    std::vector<uint32_t> order(size_t(rows.rowCount()));
    std::iota(order.begin(), order.end(), 0u);
    QElapsedTimer clock;
    clock.start();
    // strcmp reads each key up to its first zero byte, so the comparison relies on every key
    // written by appendSortKey ending in one.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        const char *x = keys.data() + (a ? ends[a - 1] : 0);
        const char *y = keys.data() + (b ? ends[b - 1] : 0);
        return std::strcmp(x, y) < 0;
    });
    return msSince(clock);
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, so windows can be shown and painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> sizes{16000, 1000000};
    bool proxy = true;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // A --rows with nothing after it is ignored; each comma-separated value is read with
        // toInt, which gives 0 for text that is not a number.
        if (args.at(i) == QLatin1String("--rows") && i + 1 < args.size()) {
            sizes.clear();
            for (const QString &n : args.at(++i).split(QLatin1Char(',')))
                sizes.append(n.toInt());
        } else if (args.at(i) == QLatin1String("--no-proxy")) {
            proxy = false;
        }
    }

    QTextStream out(stdout);
    const QString cache = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("bench-data"));
    bool allMet = true;
    for (int rows : std::as_const(sizes)) {
        const QString folder = bench::syntheticPscFolder(cache, rows);
        platform::HelpFile helpFile;
        platform::Services services;
        services.applicationFolder = folder;
        services.helpFile = &helpFile;
        directories::DirectoryWindow window(directories::directory(directories::DirectoryId::Psc), services);
        window.show();
        // Lets the freshly shown window handle its pending events before anything is timed.
        QCoreApplication::processEvents();
        const auto table = window.listSource()->rows();
        const int nameColumn = table->columnIndex(QStringLiteral("Obec"));
        out << "\n" << rows << " rows\n";

        // Prefixes of 1 to 6 letters from random rows, as typed, some
        // without their accents, and a few that match nothing.
        QRandomGenerator random(1213);
        QStringList prefixes;
        for (int i = 0; i < 400; ++i) {
            // A random row's name cut to 1 to 6 characters; a name shorter than that is kept
            // whole.
            const QString name = table->text(int(random.bounded(table->rowCount())), nameColumn);
            QString prefix = name.left(1 + int(random.bounded(6)));
            // Every fourth prefix (i = 0, 4, 8, …), 100 of the 400, is folded as QuickSearch folds
            // text.
            if (i % 4 == 0)
                prefix = QString::fromStdString(search::QuickSearch::fold(prefix.toStdString()));
            prefixes << prefix;
        }
        prefixes << QStringLiteral("xq") << QStringLiteral("Brnox") << QStringLiteral("qqq");

        widgets::SearchList *combo = window.searchList();
        QElapsedTimer clock;
        clock.start();
        combo->search(QStringLiteral("zdar")); // the first search that needs the folded index builds it
        // Timed apart so that the one-time building of the folded index stays out of the keystroke
        // median.
        const double firstFolded = msSince(clock);
        QList<double> keystrokes;
        for (const QString &prefix : std::as_const(prefixes)) {
            clock.restart();
            combo->search(prefix);
            keystrokes << msSince(clock) * 1000.0;
        }
        const double keystroke = bench::median(keystrokes);
        // Sorted after the median is taken, so that last() is the slowest keystroke.
        std::sort(keystrokes.begin(), keystrokes.end());
        out << QStringLiteral(
                   "  keystroke: median %1 µs, slowest %2 µs (first search needing the folded index: %3 ms)\n")
                   .arg(keystroke, 0, 'f', 1)
                   .arg(keystrokes.last(), 0, 'f', 1)
                   .arg(firstFolded, 0, 'f', 1);

        QList<double> choices;
        for (int i = 0; i < 200; ++i) {
            // The row is set before the clock restarts, so only chooseRow itself is measured.
            combo->setCurrentRow(int(random.bounded(table->rowCount())));
            clock.restart();
            window.chooseRow();
            choices << msSince(clock) * 1000.0;
        }
        const double choice = bench::median(choices);
        out << QStringLiteral("  choice: median %1 µs\n").arg(choice, 0, 'f', 1);

        // Each sort starts from the query's order again (a refresh of the
        // grid source reuses the rows it has).
        auto *gridModel = window.grid()->gridModel();
        QList<double> sorts;
        QList<double> floors;
        for (int run = 0; run < 5; ++run) {
            window.gridSource()->refresh();
            clock.restart();
            gridModel->sortBy({nameColumn});
            sorts << msSince(clock);
            // The floor is measured in the same run on the same table and column; each floor is
            // computed fresh and the two medians are taken independently.
            floors << sortFloor(*table, nameColumn);
        }
        const double sortMs = bench::median(sorts);
        const double floorMs = bench::median(floors);
        out << QStringLiteral(
                   "  grid sort by Obec (median of 5): %1 ms; floor (std::sort over ICU keys) %2 ms; ratio %3\n")
                   .arg(sortMs, 0, 'f', 1)
                   .arg(floorMs, 0, 'f', 1)
                   .arg(sortMs / floorMs, 0, 'f', 2);
        // Keystroke and choice medians must each stay within 1000 µs, and the grid sort within
        // four times the floor.
        bool met = keystroke <= 1000.0 && choice <= 1000.0 && sortMs / floorMs <= 4.0;

        if (proxy) {
            widgets::DataGridModel plain;
            // A separate plain model over the same grid source, so each proxy sorts its own view
            // without touching the window's grid model.
            plain.setSource(window.gridSource());
            const auto timeProxy = [&](QSortFilterProxyModel &sorter) {
                sorter.setSourceModel(&plain);
                clock.restart();
                // Only the sort call is inside the timing; attaching the source model happens
                // before the clock restarts.
                sorter.sort(nameColumn, Qt::AscendingOrder);
                return msSince(clock);
            };
            QtCollatorProxy usual;
            GenericProxy icu;
            // Each proxy is timed once, not as a median, and against the median of the grid's own
            // sorts.
            const double usualMs = timeProxy(usual);
            const double icuMs = timeProxy(icu);
            out << QStringLiteral("  QSortFilterProxyModel, same compare with QCollator: %1 ms; ours is %2× faster\n")
                       .arg(usualMs, 0, 'f', 1)
                       .arg(usualMs / sortMs, 0, 'f', 1);
            out << QStringLiteral(
                       "  QSortFilterProxyModel, same compare calling ICU directly: %1 ms; ours is %2× faster\n")
                       .arg(icuMs, 0, 'f', 1)
                       .arg(icuMs / sortMs, 0, 'f', 1);
            // With proxies measured, the grid sort must also be at least 20 times faster than the
            // QCollator proxy.
            met = met && usualMs / sortMs >= 20.0;
        }
        out << (met ? "  targets met\n" : "  targets MISSED\n");
        out.flush();
        allMet = allMet && met;
    }
    return 0;
}
