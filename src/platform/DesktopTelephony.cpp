#include "platform/Telephony.h"

#include <gio/gio.h>

#include <QRegularExpression>

#include <memory>

namespace zorvatel::platform {

namespace {

// Digits of a global number after the +: at most 15 (E.164); at least 8,
// which no country's numbers go below once its code is counted.
constexpr int fewestDigits = 8;
constexpr int mostDigits = 15;
// A Czech national number has nine digits.
constexpr int czechDigits = 9;

// The Czech short numbers, dialled as they are from within the country:
// the emergency lines (112, 150 fire, 155 ambulance, 156 municipal police,
// 158 police), directory enquiries 1180-1189 and the European 116 lines
// (116000-116999).
bool isCzechShortNumber(const QString &digits)
{
    static const QRegularExpression shortNumber(
        QRegularExpression::anchoredPattern(QStringLiteral("112|15[0568]|118[0-9]|116[0-9]{3}")));
    return shortNumber.match(digits).hasMatch();
}

} // namespace

DesktopTelephony::~DesktopTelephony() = default;

QString DesktopTelephony::telUri(const QString &number)
{
    static const QRegularExpression separators(QStringLiteral("[ \\-.()/]"));
    QString digits = number.trimmed().remove(separators);
    // A local number, valid only inside the Czech numbering plan (RFC 3966).
    if (isCzechShortNumber(digits))
        return QStringLiteral("tel:") + digits + QStringLiteral(";phone-context=+420");
    if (digits.startsWith(QLatin1String("00")))
        digits.replace(0, 2, QStringLiteral("+"));
    else if (!digits.startsWith(QLatin1Char('+')) && digits.size() == czechDigits)
        digits.prepend(QStringLiteral("+420"));
    // Anchored at the very end: "$" alone would let a line break through.
    static const QRegularExpression global(QRegularExpression::anchoredPattern(QStringLiteral("\\+[1-9][0-9]*")));
    if (!global.match(digits).hasMatch())
        return {};
    const qsizetype count = digits.size() - 1;
    if (count < fewestDigits || count > mostDigits)
        return {};
    if (digits.startsWith(QLatin1String("+420")) && count != 3 + czechDigits)
        return {};
    return QStringLiteral("tel:") + digits;
}

int DesktopTelephony::requestMakeCall(const QString &destination, const QString &, const QString &, const QString &)
{
    const QString uri = telUri(destination);
    if (uri.isEmpty())
        return InvalidDestination;
    std::unique_ptr<GAppInfo, decltype(&g_object_unref)> handler(g_app_info_get_default_for_uri_scheme("tel"),
                                                                 &g_object_unref);
    if (!handler)
        return NoRequestRecipient;
    if (*m_launching)
        return RequestQueueFull;

    // Launched as the desktop launches it: from its entry's command line,
    // with the link as its argument; never through a shell.
    *m_launching = true;
    const QByteArray link = uri.toUtf8();
    GList *uris = g_list_append(nullptr, const_cast<char *>(link.constData()));
    g_app_info_launch_uris_async(
        handler.get(), uris, nullptr, nullptr,
        [](GObject *source, GAsyncResult *result, gpointer data) {
            g_app_info_launch_uris_finish(G_APP_INFO(source), result, nullptr);
            std::unique_ptr<std::shared_ptr<bool>> launching(static_cast<std::shared_ptr<bool> *>(data));
            **launching = false;
        },
        new std::shared_ptr<bool>(m_launching));
    g_list_free(uris);
    return Accepted;
}

} // namespace zorvatel::platform
