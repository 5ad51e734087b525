#include "TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>

namespace zorvatel::testing {

platform::MessageAnswer FakeMessageBoxes::show(QWidget *, const platform::Message &message)
{
    shown.append(message);
    if (whenShown)
        whenShown();
    return answers.isEmpty() ? platform::MessageAnswer::Ok : answers.takeFirst();
}

bool RecordingPrinter::record(const QString &call)
{
    calls.append(call);
    return failAt <= 0 || calls.size() < failAt;
}

bool RecordingPrinter::setFontName(const QString &name)
{
    return record(QStringLiteral("font ") + name);
}

bool RecordingPrinter::setFontSize(double points)
{
    return record(QStringLiteral("size ") + QString::number(points));
}

bool RecordingPrinter::setUnderline(bool on)
{
    return record(on ? QStringLiteral("underline on") : QStringLiteral("underline off"));
}

bool RecordingPrinter::print(const QList<platform::PrintItem> &items, platform::LineEnd end)
{
    QStringList shown;
    QString text;
    for (const platform::PrintItem &item : items) {
        const QString one =
            item.kind == platform::PrintItem::Kind::Indent ? QStringLiteral("[%1]").arg(item.column) : item.text;
        shown.append(one);
        text += one;
    }
    const bool ends = end == platform::LineEnd::End;
    if (!record(QStringLiteral("print ") + shown.join(QLatin1Char('|'))
                + (ends ? QStringLiteral(" end") : QStringLiteral(" open"))))
        return false;
    m_open += text;
    if (ends) {
        m_page.append(m_open);
        m_open.clear();
    }
    return true;
}

bool RecordingPrinter::endLine()
{
    if (!record(QStringLiteral("endline")))
        return false;
    m_page.append(m_open);
    m_open.clear();
    return true;
}

bool RecordingPrinter::endDocument()
{
    if (!record(QStringLiteral("enddoc")))
        return false;
    if (!m_open.isEmpty())
        m_page.append(m_open);
    m_printed += m_page;
    m_page.clear();
    m_open.clear();
    ++m_documents;
    return true;
}

TestServices::TestServices(const QString &applicationFolder)
{
    services.applicationFolder = applicationFolder;
    services.notesFolder = applicationFolder;
    services.messageBoxes = &messageBoxes;
    services.beeper = &beeper;
    services.helpFile = &helpFile;
    services.process = &process;
    services.printer = &printer;
    services.clock = &clock;
    services.telephony = &telephony;
    services.helpViewer = &helpViewer;
    services.launcher = &launcher;
    services.folderChooser = &folderChooser;
    services.settings = &settings;
}

QStringList unnamedControls(const QWidget *window)
{
    QStringList unnamed;
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const bool interactive = qobject_cast<QAbstractButton *>(control) || qobject_cast<QLineEdit *>(control)
            || qobject_cast<QPlainTextEdit *>(control) || qobject_cast<QComboBox *>(control)
            || qobject_cast<QAbstractItemView *>(control);
        if (!interactive || !control->isVisibleTo(window->window()))
            continue;
        // A combo box's own field is announced by the combo box.
        if (qobject_cast<QComboBox *>(control->parentWidget()))
            continue;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
        if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << QString::fromLatin1(control->metaObject()->className()) + QLatin1Char(' ')
                    + control->objectName();
    }
    return unnamed;
}

QStringList pdfText(const QString &pdf)
{
    QProcess extract;
    extract.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!extract.waitForFinished(30000) || extract.exitCode() != 0)
        return {QStringLiteral("pdftotext failed: ") + QString::fromUtf8(extract.readAllStandardError())};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(extract.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QString text = line.trimmed().remove(QChar(0x0c));
        if (!text.isEmpty())
            lines << text;
    }
    return lines;
}

bool fireTimer(QTimer *timer)
{
    if (!timer || !timer->isActive())
        return false;
    // As Qt does: a single-shot timer stops before it tells.
    if (timer->isSingleShot())
        timer->stop();
    return QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

QProcessEnvironment privateDesktop(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), home + QStringLiteral("/none"));
    environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), home + QStringLiteral("/none"));
    environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
    return environment;
}

} // namespace zorvatel::testing
