#include "directories/Catalogue.h"

#include "store/FileNames.h"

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
        result.append({QString::fromLatin1(labels[row]), QString::fromUtf8(caption), QString::fromLatin1(boxes[row]),
                       QString::fromUtf8(column)});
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

    Directory ministries;
    ministries.id = DirectoryId::Ministerstva;
    ministries.name = QStringLiteral("Ministerstva");
    ministries.formName = QStringLiteral("frmMinisterstva");
    ministries.table = QStringLiteral("MINISTERSTVA");
    ministries.listColumn = QStringLiteral("Název");
    ministries.orderedQuery = orderedQuery("MINISTERSTVA", "Název");
    ministries.keyQuery = keyQuery("MINISTERSTVA");
    ministries.fields = fields({{"Název :", "Název"},
                                {"Adresa :", "Adresa"},
                                {"Město :", "Město"},
                                {"PSČ :", "PSČ"},
                                {"Telefon :", "Telefon"},
                                {"FAX :", "Fax"},
                                {"Internet", "Internet"}});
    ministries.caption = QStringLiteral("K.R.T. software  Zorvatel - Databáze - ministerstva");
    ministries.listFrameCaption = QStringLiteral("Seznam dle názvu");
    ministries.instruction = QStringLiteral("Klepněte na název ministerstva pro zobrazení detailu");
    ministries.instructionWidth = 2295;
    ministries.label2Width = 1095;
    ministries.label3Width = 1215;
    ministries.loadDivisors = {4, 5, 12, 12, 9, 10, 5};
    ministries.resizeDivisors = {4, 5, same, same, same, 10, 5};
    ministries.dialButton = QPoint(3960, 2760);
    ministries.hasWebButton = true;
    all.append(ministries);

    Directory banks;
    banks.id = DirectoryId::Banky;
    banks.name = QStringLiteral("Banky");
    banks.formName = QStringLiteral("frmBanky");
    banks.table = QStringLiteral("BANKY");
    banks.listColumn = QStringLiteral("Názevbanky");
    banks.orderedQuery = orderedQuery("BANKY", "Názevbanky");
    banks.keyQuery = keyQuery("BANKY");
    banks.fields = fields({{"Název banky :", "Názevbanky"},
                           {"Adresa :", "Adresa"},
                           {"Město :", "Město"},
                           {"PSČ :", "PSČ"},
                           {"Telefon :", "Telefon"},
                           {"FAX :", "Fax"},
                           {"SKP :", "SKP"}});
    banks.caption = QStringLiteral("K.R.T. software  Zorvatel - Databáze - banky");
    banks.listFrameCaption = QStringLiteral("Seznam názvů bank");
    banks.instruction = QStringLiteral("Zadejte jedno nebo více písmen názvu, který hledáte");
    banks.instructionWidth = 2295;
    banks.label2Width = 1215;
    banks.label3Width = 1335;
    banks.loadDivisors = {3.6, 5, 12, 13, 8, 8, 14};
    banks.resizeDivisors = {3.4, 5, 12, 13, 8, 8, same};
    banks.dialButton = QPoint(3840, 2760);
    all.append(banks);

    Directory places;
    places.id = DirectoryId::Psc;
    places.name = QStringLiteral("Obce a PSČ");
    places.formName = QStringLiteral("frmPsc");
    places.table = QStringLiteral("PSC");
    places.listColumn = QStringLiteral("Obec");
    places.orderedQuery = orderedQuery("PSC", "Obec");
    places.keyQuery = keyQuery("PSC");
    places.fields = fields(
        {{"Název obce :", "Obec"}, {"Okres :", "Okres"}, {"Pošta :", "Pošta"}, {"PSČ :", "PSČ"}, {"UTO :", "UTO"}});
    places.caption = QStringLiteral("K.R.T. software  Zorvatel - Databáze obcí a PSČ");
    places.listFrameCaption = QStringLiteral("Seznam obcí");
    places.instruction = QStringLiteral("Zadejte jedno nebo více písmen názvu, který hledáte");
    places.instructionWidth = 2295;
    places.loadDivisors = {4, 11, 11, 4, 4};
    places.resizeDivisors = {4, 11, 11, 4, 4};
    all.append(places);

    Directory taxOffices;
    taxOffices.id = DirectoryId::Fu;
    taxOffices.name = QStringLiteral("Finanční úřady");
    taxOffices.formName = QStringLiteral("frmFu");
    taxOffices.table = QStringLiteral("FU");
    taxOffices.listColumn = QStringLiteral("Město");
    taxOffices.orderedQuery = orderedQuery("FU", "Město");
    taxOffices.keyQuery = keyQuery("FU");
    taxOffices.fields = fields({{"Název FÚ :", "Název FÚ"},
                                {"Adresa :", "Adresa FÚ"},
                                {"Město :", "Město"},
                                {"PSČ :", "PSČ FÚ"},
                                {"Číslo FÚ :", "Číslo FÚ"},
                                {"Telefon :", "Telefon"},
                                {"FAX :", "Fax"}});
    taxOffices.caption = QStringLiteral("K.R.T. software  Zorvatel - Databáze Finančních úřadů");
    taxOffices.listFrameCaption = QStringLiteral("Seznam obcí");
    taxOffices.instruction = QStringLiteral("Zadejte jedno nebo více písmen názvu města, které hledáte");
    taxOffices.instructionWidth = 2415;
    taxOffices.label2Width = 1095;
    taxOffices.label3Width = 1215;
    taxOffices.loadDivisors = {14, 5, 5, 14, 6, 8, 8};
    taxOffices.resizeDivisors = {14, 5, 5, 14, 6, 8, 8};
    taxOffices.dialButton = QPoint(3960, 3240);
    all.append(taxOffices);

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

QString directoryDatabasePath(const QString &applicationFolder)
{
    return store::applicationFile(applicationFolder, store::directoryDatabaseName);
}

QString helpFilePath(const QString &applicationFolder)
{
    return store::applicationFile(applicationFolder, "ZORVATEL.hlp");
}

} // namespace zorvatel::directories
