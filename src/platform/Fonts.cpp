#include "platform/Fonts.h"

#include <QStringList>

#include <mutex>

namespace zorvatel::platform {

namespace {

QString arialNarrow()
{
    return QStringLiteral("Arial Narrow");
}

void registerSubstitutes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans"),
                               QStringLiteral("Noto Sans")};
        const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif"),
                                QStringLiteral("Noto Serif")};
        QFont::insertSubstitutions(msSansSerif(), sans);
        QFont::insertSubstitutions(arialNarrow(),
                                   {QStringLiteral("Liberation Sans Narrow"), QStringLiteral("DejaVu Sans Condensed")});
        QFont::insertSubstitutions(arial(), sans);
        QFont::insertSubstitutions(timesNewRomanCe(), serif);
    });
}

} // namespace

QString narrowFace(const QString &family)
{
    registerSubstitutes();
    return family == msSansSerif() || family == arial() ? arialNarrow() : family;
}

QString msSansSerif()
{
    return QStringLiteral("MS Sans Serif");
}
QString arial()
{
    return QStringLiteral("Arial");
}
QString timesNewRomanCe()
{
    return QStringLiteral("Times New Roman CE");
}

QFont designedFont(const QString &family, qreal points, bool bold, bool underline)
{
    registerSubstitutes();
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

} // namespace zorvatel::platform
