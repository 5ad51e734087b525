#pragma once

// What the fuzz targets share: a Qt application object once, and a file of
// their own that each input is written to.

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace zorvatel::fuzz {

inline QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// A folder of this process's own, made once and removed at its end.
inline const QTemporaryDir &folder()
{
    static const QTemporaryDir dir;
    return dir;
}

// Writes the input as the file of that name in the folder and returns its path.
inline QString writeInput(const char *name, const uint8_t *data, size_t size)
{
    const QString path = folder().filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

// Fails the run when a property the target checks does not hold.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                          \
            abort();                                                                                                   \
        }                                                                                                              \
    } while (false)

} // namespace zorvatel::fuzz
