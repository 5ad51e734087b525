#include "BenchSupport.h"

#include "Builder.h"
#include "Schema.h"
#include "database/CzechCollation.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QProcess>
#include <QWidget>

#include <numeric>
#include <random>

#include <unistd.h>

namespace zorvatel::bench {

qint64 residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLongLong() * sysconf(_SC_PAGESIZE) : 0;
}

QString syntheticPscFolder(const QString &cacheFolder, int rows)
{
    const QString folder = QDir(cacheFolder).filePath(QStringLiteral("psc-%1").arg(rows));
    const QString path = QDir(folder).filePath(QStringLiteral("Zorvatel.mdb"));
    if (QFile::exists(path))
        return folder;
    QDir().mkpath(folder);

    // Real municipalities as the pattern; past their number the names repeat
    // with a running suffix, so the list column stays varied and Czech.
    data::TableData real;
    QList<data::Problem> problems;
    const data::TableSpec &spec = *data::tableSpec(QStringLiteral("PSC"));
    if (!data::readTableData(spec, QStringLiteral(ZORVATEL_DATA_DIR "/psc.csv"), &real, &problems))
        qFatal("cannot read the municipalities data");

    QList<int> order(rows);
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(20261213));

    sqlite3 *db = nullptr;
    const QString temporary = path + QStringLiteral(".new");
    QFile::remove(temporary);
    sqlite3_open(temporary.toUtf8().constData(), &db);
    database::CzechCollation::instance().registerOn(db);
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_exec(db, spec.createTableSql().toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v2(db, spec.insertSql().toUtf8().constData(), -1, &insert, nullptr);
    const int base = static_cast<int>(real.rows.size());
    for (int i : std::as_const(order)) {
        const QStringList &pattern = real.rows.at(i % base);
        QStringList row = pattern;
        if (i >= base)
            row[0] = pattern.at(0) + QLatin1Char(' ') + QString::number(i / base);
        for (int c = 0; c < row.size() - 1; ++c) {
            const QByteArray text = row.at(c).toUtf8();
            sqlite3_bind_text(insert, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        sqlite3_bind_int64(insert, int(row.size()), i + 1);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, spec.createIndexSql().toUtf8().constData(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(temporary, path);
    return folder;
}

PaintWatch::PaintWatch(QWidget *window)
{
    window->installEventFilter(this);
}

PaintWatch::PaintWatch(const QString &windowName)
    : m_name(windowName)
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool PaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && (m_name.isEmpty() || watched->objectName() == m_name))
        m_seen = true;
    return false;
}

void PaintWatch::wait() const
{
    while (!m_seen)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

RealServices::RealServices(const QString &applicationFolder)
{
    services.applicationFolder = applicationFolder;
    services.notesFolder = applicationFolder;
    services.messageBoxes = &messageBoxes;
    services.beeper = &beeper;
    services.helpFile = &helpFile;
    services.clock = &clock;
    services.process = &process;
}

QString runChild(const QStringList &arguments)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), arguments);
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        qFatal("a measurement failed: %s", qPrintable(arguments.join(QLatin1Char(' '))));
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed();
}

} // namespace zorvatel::bench
