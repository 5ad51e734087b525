#include "platform/CzechTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zorvatel::platform {

bool installCzechQtTexts(const QString &catalogue)
{
    auto *texts = new QTranslator(QCoreApplication::instance());
    if (!texts->load(QLocale(QLocale::Czech), catalogue, QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(texts)) {
        delete texts;
        return false;
    }
    return true;
}

} // namespace zorvatel::platform
