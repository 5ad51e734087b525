#include "platform/Launcher.h"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <QDesktopServices>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace zorvatel::platform {

namespace {

using AppInfo = std::unique_ptr<GAppInfo, decltype(&g_object_unref)>;

AppInfo none()
{
    return AppInfo(nullptr, &g_object_unref);
}

// Word processors people have, in the order they are tried when nothing is
// the default for OpenDocument text.
const char *const wordProcessors[] = {"libreoffice-writer.desktop",
                                      "org.gnome.TextEditor.desktop",
                                      "abiword.desktop",
                                      "org.kde.calligrawords.desktop",
                                      "org.gnome.gedit.desktop",
                                      "org.kde.kwrite.desktop",
                                      "mousepad.desktop",
                                      "org.xfce.mousepad.desktop",
                                      "pluma.desktop"};

bool isCalculator(GAppInfo *info)
{
    if (!G_IS_DESKTOP_APP_INFO(info) || !g_app_info_should_show(info))
        return false;
    const char *categories = g_desktop_app_info_get_categories(G_DESKTOP_APP_INFO(info));
    return categories && QString::fromUtf8(categories).split(QLatin1Char(';')).contains(QLatin1String("Calculator"));
}

AppInfo findTool(Launcher::Tool tool)
{
    if (tool == Launcher::Tool::WordProcessor) {
        if (GAppInfo *info = g_app_info_get_default_for_type("application/vnd.oasis.opendocument.text", FALSE))
            return AppInfo(info, &g_object_unref);
        for (const char *id : wordProcessors) {
            if (GDesktopAppInfo *info = g_desktop_app_info_new(id))
                return AppInfo(G_APP_INFO(info), &g_object_unref);
        }
        return none();
    }
    GList *all = g_app_info_get_all();
    AppInfo found = none();
    for (GList *item = all; item; item = item->next) {
        auto *info = static_cast<GAppInfo *>(item->data);
        if (!found && isCalculator(info))
            found = AppInfo(G_APP_INFO(g_object_ref(info)), &g_object_unref);
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

} // namespace

QUrl webPage(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QUrl url(scheme.match(trimmed).hasMatch() ? trimmed : QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    const QString kind = url.scheme().toLower();
    if (!url.isValid() || (kind != QLatin1String("http") && kind != QLatin1String("https")) || url.host().isEmpty())
        return {};
    return url;
}

QString DesktopLauncher::applicationFor(Tool tool)
{
    const AppInfo info = findTool(tool);
    return info ? QString::fromUtf8(g_app_info_get_id(info.get())) : QString();
}

void DesktopLauncher::start(Tool tool)
{
    // As the desktop starts it: from its entry's command line, detached,
    // with no files; never through a shell.
    if (const AppInfo info = findTool(tool))
        g_app_info_launch(info.get(), nullptr, nullptr, nullptr);
}

void DesktopLauncher::openWebPage(const QUrl &page)
{
    if (webPage(page.toString()).isValid())
        QDesktopServices::openUrl(page);
}

void DesktopLauncher::openMail(const QString &address)
{
    QUrl mail;
    mail.setScheme(QStringLiteral("mailto"));
    mail.setPath(address);
    if (!address.isEmpty())
        QDesktopServices::openUrl(mail);
}

} // namespace zorvatel::platform
