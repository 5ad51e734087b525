#pragma once

#include "platform/Beeper.h"
#include "platform/Clock.h"
#include "platform/HelpFile.h"
#include "platform/MessageBoxes.h"
#include "platform/ProcessControl.h"
#include "platform/Services.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QEvent;
class QWidget;

#include <algorithm>
#include <functional>

namespace zorvatel::bench {

// Resident memory of this process, in bytes.
qint64 residentBytes();

// A database of one directory table shaped like the municipalities table,
// with the given number of rows in random order, built once and kept in
// the cache folder. Returns the folder that holds Zorvatel.mdb.
QString syntheticPscFolder(const QString &cacheFolder, int rows);

// Watches, from before a window is shown, for its first painting: of the
// window itself, or of any window of that object name.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *window);
    explicit PaintWatch(const QString &windowName);

    // Processes events until the window has been painted.
    void wait() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_name;
    bool m_seen = false;
};

// The platform services the program wires, for the windows measured here.
struct RealServices
{
    explicit RealServices(const QString &applicationFolder);
    RealServices(const RealServices &) = delete;
    RealServices &operator=(const RealServices &) = delete;

    platform::QtMessageBoxes messageBoxes;
    platform::QtBeeper beeper;
    platform::HelpFile helpFile;
    platform::SystemClock clock;
    platform::QtProcessControl process;
    platform::Services services;
};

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
