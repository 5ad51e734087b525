#pragma once

#include "Builder.h"
#include "Facts.h"
#include "Refresh.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The publishers' lists and the data folder a refresh works on, for the
// refresh tests.
namespace zorvatel::testing {

using namespace zorvatel::data;

inline const QByteArray postHeader =
    "kodcobce;nazcobce;psc;kodobce;nazobce;kodokresu;nazokresu;kodkraj;nazevkraj;kodmomc;nazmomc;kodpobvod;"
    "nazpobvod\r\n";

// A line of Česká pošta's list, in windows-1250 as published.
inline QByteArray postLine(const QByteArray &part, const QByteArray &psc, const QByteArray &municipality,
                           const QByteArray &district)
{
    return "1;" + part + ";" + psc + ";2;" + municipality + ";3;" + district + ";4;Kraj;;;;\r\n";
}

// Windows-1250 bytes of the Czech letters the fixtures use.
inline const QByteArray ry = "Ry\x9eovi\x9at\xec";       // Ryžoviště
inline const QByteArray jablonec = "Jablonec nad Nisou"; // no accents
inline const QByteArray semily = "Semily";
inline const QByteArray plzenJih = "Plze\xf2-jih"; // Plzeň-jih

inline const QByteArray pscHeader = "ID,Obec,PSČ,UTO,Okres,Pošta\n";
inline const QByteArray banksHeader = "ID,Názevbanky,Adresa,Město,PSČ,Telefon,Fax,SKP\n";
inline const QByteArray cnbHeader = "\xEF\xBB\xBFKód platebního styku;Poskytovatel platebních služeb;BIC kód (SWIFT);"
                                    "Systém CERTIS\r\n";

inline RefreshOptions options(QDate date, bool force = false, bool dryRun = false)
{
    RefreshOptions options;
    options.sourceDate = date;
    options.force = force;
    options.dryRun = dryRun;
    return options;
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The data folder's files, each by name and content.
inline QMap<QString, QByteArray> folderContent(const QString &folder)
{
    QMap<QString, QByteArray> content;
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        content.insert(name, readFile(QDir(folder).filePath(name)));
    return content;
}

// A data folder of a few municipalities and banks, made anew for each test.
class RefreshFixture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

protected:
    QString path(const char *name) const { return m_dir->filePath(QString::fromLatin1(name)); }
    // Writes the publisher's list into the folder and refreshes the data
    // files from it.
    bool refresh(Publisher publisher, const QByteArray &list, RefreshReport *report,
                 RefreshOptions given = options(QDate(2025, 5, 12)));

    std::unique_ptr<QTemporaryDir> m_dir;
    QList<Problem> m_problems;
};

} // namespace zorvatel::testing
