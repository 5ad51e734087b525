#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace zorvatel::bench {

// Resident memory of this process, in bytes.
qint64 residentBytes();

// A database of one directory table shaped like the municipalities table,
// with the given number of rows in random order, built once and kept in
// the cache folder. Returns the folder that holds Zorvatel.mdb.
QString syntheticPscFolder(const QString &cacheFolder, int rows);

// Runs this program again with the arguments and returns its standard
// output; each measurement gets a fresh process, so memory figures are clean.
QString runChild(const QStringList &arguments);

template <typename T>
T median(QList<T> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? T() : values.at(values.size() / 2);
}

} // namespace zorvatel::bench
