#include "directories/Catalogue.h"

#include <QDir>
#include <QRegularExpression>

namespace zorvatel::directories {

namespace {

QList<DetailField> fields(std::initializer_list<std::pair<const char *, const char *>> captionsAndColumns)
{
    static const char *const labels[] = {"lblNazev", "lblUlice", "lblMesto", "lblPsc", "lblTel", "Label2", "Label3"};
    static const char *const boxes[] = {"txtNazev", "txtUlice", "txtMesto", "txtPsc", "txtTel", "Text1", "Text2"};
    QList<DetailField> result;
    int row = 0;
    for (const auto &[caption, column] : captionsAndColumns) {
        result.append({QString::fromLatin1(labels[row]), QString::fromUtf8(caption),
                       QString::fromLatin1(boxes[row]), QString::fromUtf8(column)});
        ++row;
    }
    return result;
}

QString orderedQuery(const char *table, const char *listColumn)
{
    return QStringLiteral("Select * FROM %1 ORDER BY %2").arg(QString::fromUtf8(table), QString::fromUtf8(listColumn));
}

QString keyQuery(const char *table)
{
    return QStringLiteral("Select * FROM %1 WHERE ID = ").arg(QString::fromUtf8(table));
}

QList<Directory> build()
{
    const std::nullopt_t same = std::nullopt;
    QList<Directory> all;

    all.append(Directory{
        DirectoryId::Ministerstva, QStringLiteral("Ministerstva"), QStringLiteral("frmMinisterstva"),
        QStringLiteral("MINISTERSTVA"), QStringLiteral("Název"),
        orderedQuery("MINISTERSTVA", "Název"), keyQuery("MINISTERSTVA"),
        fields({{"Název :", "Název"}, {"Adresa :", "Adresa"}, {"Město :", "Město"}, {"PSČ :", "PSČ"},
                {"Telefon :", "Telefon"}, {"FAX :", "Fax"}, {"Internet", "Internet"}}),
        QStringLiteral("K.R.T. software  Zorvatel - Databáze - ministerstva"),
        QStringLiteral("Seznam dle názvu"),
        QStringLiteral("Klepněte na název ministerstva pro zobrazení detailu"),
        2295, 1095, 1215,
        {4, 5, 12, 12, 9, 10, 5},
        {4, 5, same, same, same, 10, 5},
        QPoint(3960, 2760), true});

    all.append(Directory{
        DirectoryId::Banky, QStringLiteral("Banky"), QStringLiteral("frmBanky"),
        QStringLiteral("BANKY"), QStringLiteral("Názevbanky"),
        orderedQuery("BANKY", "Názevbanky"), keyQuery("BANKY"),
        fields({{"Název banky :", "Názevbanky"}, {"Adresa :", "Adresa"}, {"Město :", "Město"},
                {"PSČ :", "PSČ"}, {"Telefon :", "Telefon"}, {"FAX :", "Fax"}, {"SKP :", "SKP"}}),
        QStringLiteral("K.R.T. software  Zorvatel - Databáze - banky"),
        QStringLiteral("Seznam názvů bank"),
        QStringLiteral("Zadejte jedno nebo více písmen názvu, který hledáte"),
        2295, 1215, 1335,
        {3.6, 5, 12, 13, 8, 8, 14},
        {3.4, 5, 12, 13, 8, 8, same},
        QPoint(3840, 2760), false});

    all.append(Directory{
        DirectoryId::Psc, QStringLiteral("Obce a PSČ"), QStringLiteral("frmPsc"),
        QStringLiteral("PSC"), QStringLiteral("Obec"),
        orderedQuery("PSC", "Obec"), keyQuery("PSC"),
        fields({{"Název obce :", "Obec"}, {"Okres :", "Okres"}, {"Pošta :", "Pošta"}, {"PSČ :", "PSČ"},
                {"UTO :", "UTO"}}),
        QStringLiteral("K.R.T. software  Zorvatel - Databáze obcí a PSČ"),
        QStringLiteral("Seznam obcí"),
        QStringLiteral("Zadejte jedno nebo více písmen názvu, který hledáte"),
        2295, 0, 0,
        {4, 11, 11, 4, 4},
        {4, 11, 11, 4, 4},
        std::nullopt, false});

    all.append(Directory{
        DirectoryId::Fu, QStringLiteral("Finanční úřady"), QStringLiteral("frmFu"),
        QStringLiteral("FU"), QStringLiteral("Město"),
        orderedQuery("FU", "Město"), keyQuery("FU"),
        fields({{"Název FÚ :", "Název FÚ"}, {"Adresa :", "Adresa FÚ"}, {"Město :", "Město"},
                {"PSČ :", "PSČ FÚ"}, {"Číslo FÚ :", "Číslo FÚ"}, {"Telefon :", "Telefon"}, {"FAX :", "Fax"}}),
        QStringLiteral("K.R.T. software  Zorvatel - Databáze Finančních úřadů"),
        QStringLiteral("Seznam obcí"),
        QStringLiteral("Zadejte jedno nebo více písmen názvu města, které hledáte"),
        2415, 1095, 1215,
        {14, 5, 5, 14, 6, 8, 8},
        {14, 5, 5, 14, 6, 8, 8},
        QPoint(3960, 3240), false});

    return all;
}

} // namespace

QString Directory::keyQueryFor(const QString &key) const
{
    static const QRegularExpression wholeNumber(QStringLiteral("^[0-9]{1,18}$"));
    return wholeNumber.match(key).hasMatch() ? keyQuery + key : QString();
}

const QList<Directory> &catalogue()
{
    static const QList<Directory> all = build();
    return all;
}

const Directory &directory(DirectoryId id)
{
    for (const Directory &d : catalogue()) {
        if (d.id == id)
            return d;
    }
    Q_UNREACHABLE();
}

const Directory *directoryByFormName(const QString &formName)
{
    for (const Directory &d : catalogue()) {
        if (d.formName == formName)
            return &d;
    }
    return nullptr;
}

QString directoryDatabasePath(const QString &applicationFolder)
{
    // The folder path followed directly by the file name, nothing more.
    return applicationFolder + QDir::separator() + QStringLiteral("Zorvatel.mdb");
}

QString helpFilePath(const QString &applicationFolder)
{
    return applicationFolder + QDir::separator() + QStringLiteral("ZORVATEL.hlp");
}

} // namespace zorvatel::directories
