#include "platform/CzechTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zorvatel::platform {

bool installCzechQtTexts()
{
    // Qt's own texts, and those of its help widgets, in Czech.
    bool all = true;
    for (const QString &catalogue : {QStringLiteral("qtbase"), QStringLiteral("qt_help")}) {
        auto *texts = new QTranslator(QCoreApplication::instance());
        if (!texts->load(QLocale(QLocale::Czech), catalogue, QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))
            || !QCoreApplication::installTranslator(texts)) {
            delete texts;
            all = false;
        }
    }
    return all;
}

} // namespace zorvatel::platform
