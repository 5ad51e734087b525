/*
 * Describes the four directory windows as data: each Directory gives a window its table, the
 * column its list orders by and shows, its detail rows, its captions and widths, its grid divisors
 * and its printout. build() fills them all in once, on the first call to catalogue(), and
 * directory() finds one by its id. Detail rows come from fields(), which pairs each design with
 * the next label and box names from a fixed order.
 */
#include "directories/Catalogue.h"

namespace zorvatel::directories {

namespace {

// Each detail row: the caption beside its box, the column the box shows and
// the label the record printout gives it, which is a text of its own.
struct FieldDesign
{
    // The three texts are UTF-8 literals, turned into QStrings with QString::fromUtf8 when the
    // field is made.
    const char *caption;
    const char *column;
    const char *printedLabel;
    FieldRole role;
};

// Pairs the n-th design with the n-th label and box name, so the first design gets lblNazev and
// txtNazev and a fifth one gets lblTel and txtTel. Both name lists have seven entries, so one call
// takes at most seven designs.
QList<DetailField> fields(std::initializer_list<FieldDesign> designs)
{
    static const char *const labels[] = {"lblNazev", "lblUlice", "lblMesto", "lblPsc", "lblTel", "Label2", "Label3"};
    static const char *const boxes[] = {"txtNazev", "txtUlice", "txtMesto", "txtPsc", "txtTel", "Text1", "Text2"};
    QList<DetailField> result;
    // Counts the designs so far and indexes both name lists.
    int row = 0;
    for (const FieldDesign &design : designs) {
        result.append({QString::fromLatin1(labels[row]), QString::fromUtf8(design.caption),
                       QString::fromLatin1(boxes[row]), QString::fromUtf8(design.column),
                       QString::fromUtf8(design.printedLabel), design.role});
        ++row;
    }
    return result;
}

// Table and column go in unquoted, as given: the ministries give Select * FROM MINISTERSTVA ORDER
// BY Název.
QString orderedQuery(const char *table, const char *listColumn)
{
    return QStringLiteral("Select * FROM %1 ORDER BY %2").arg(QString::fromUtf8(table), QString::fromUtf8(listColumn));
}

// Fills in the windows in the order of DirectoryId, which is also the order catalogue() lists them
// in.
QList<Directory> build()
{
    // An empty divisor: on resize, such a column keeps the width it got at loading.
    const std::nullopt_t same = std::nullopt;
    QList<Directory> all;

    Directory ministries;
    ministries.id = DirectoryId::Ministerstva;
    ministries.name = QStringLiteral("Ministerstva");
    ministries.formName = QStringLiteral("frmMinisterstva");
    ministries.table = QStringLiteral("MINISTERSTVA");
    ministries.listColumn = QStringLiteral("Název");
    ministries.orderedQuery = orderedQuery("MINISTERSTVA", "Název");
    // Seven rows, so this window uses every label and box name fields() knows; the sixth and
    // seventh sit on Label2/Text1 and Label3/Text2, whose widths are set below.
    ministries.fields = fields({{"Název :", "Název", "Název : ", FieldRole::Name},
                                {"Adresa :", "Adresa", "Adresa : ", FieldRole::Street},
                                {"Město :", "Město", "Město : ", FieldRole::City},
                                {"PSČ :", "PSČ", "PSČ : ", FieldRole::PostalCode},
                                {"Telefon :", "Telefon", "Telefon : ", FieldRole::Telephone},
                                {"FAX :", "Fax", "FAX : ", FieldRole::Fax},
                                {"Internet", "Internet", "Internet : ", FieldRole::Web}});
    ministries.printHeading = QStringLiteral("Záznam z databáze Ministerstva");
    ministries.caption = QStringLiteral("K.R.T. software  Zorvatel - Databáze - ministerstva");
    ministries.listFrameCaption = QStringLiteral("Seznam dle názvu");
    ministries.instruction = QStringLiteral("Klepněte na název ministerstva pro zobrazení detailu");
    ministries.instructionWidth = 2295;
    ministries.label2Width = 1095;
    ministries.label3Width = 1215;
    // One divisor per column, seven here; on resize the third to fifth columns keep the widths
    // they got at loading.
    ministries.loadDivisors = {4, 5, 12, 12, 9, 10, 5};
    ministries.resizeDivisors = {4, 5, same, same, same, 10, 5};
    ministries.dialButton = QPoint(3960, 2760);
    // Only this window turns the web button on; the others keep the default false.
    ministries.hasWebButton = true;
    all.append(ministries);

    Directory banks;
    banks.id = DirectoryId::Banky;
    banks.name = QStringLiteral("Banky");
    banks.formName = QStringLiteral("frmBanky");
    banks.table = QStringLiteral("BANKY");
    banks.listColumn = QStringLiteral("Názevbanky");
    banks.orderedQuery = orderedQuery("BANKY", "Názevbanky");
    banks.fields = fields({{"Název banky :", "Názevbanky", "Název : ", FieldRole::Name},
                           {"Adresa :", "Adresa", "Adresa : ", FieldRole::Street},
                           {"Město :", "Město", "Město : ", FieldRole::City},
                           {"PSČ :", "PSČ", "PSČ : ", FieldRole::PostalCode},
                           {"Telefon :", "Telefon", "Telefon : ", FieldRole::Telephone},
                           {"FAX :", "Fax", "FAX : ", FieldRole::Fax},
                           {"SKP :", "SKP", "SKP : ", FieldRole::Other}});
    banks.printHeading = QStringLiteral("Záznam z databáze Banky");
    banks.caption = QStringLiteral("K.R.T. software  Zorvatel - Databáze - banky");
    banks.listFrameCaption = QStringLiteral("Seznam názvů bank");
    banks.instruction = QStringLiteral("Zadejte jedno nebo více písmen názvu, který hledáte");
    banks.instructionWidth = 2295;
    banks.label2Width = 1215;
    banks.label3Width = 1335;
    // Divisors need not be whole: the first column divides by 3.6 at loading and by 3.4 on resize,
    // and the last keeps its loaded width on resize.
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
    // Five rows only, so Label2/Text1 and Label3/Text2 carry no field here and both label widths
    // stay 0.
    places.fields = fields({{"Název obce :", "Obec", "Název obce : ", FieldRole::Name},
                            {"Okres :", "Okres", "Okres : ", FieldRole::Region},
                            {"Pošta :", "Pošta", "Pošta : ", FieldRole::City},
                            {"PSČ :", "PSČ", "PSČ : ", FieldRole::PostalCode},
                            {"UTO :", "UTO", "UTO : ", FieldRole::Other}});
    places.printHeading = QStringLiteral("Záznam z databáze Obce a PSČ");
    // The only window whose printout leaves its last field line open.
    places.lastPrintedLineOpen = true;
    places.caption = QStringLiteral("K.R.T. software  Zorvatel - Databáze obcí a PSČ");
    places.listFrameCaption = QStringLiteral("Seznam obcí");
    places.instruction = QStringLiteral("Zadejte jedno nebo více písmen názvu, který hledáte");
    places.instructionWidth = 2295;
    // The same divisors at loading and on resize, so every column is sized again on each resize.
    places.loadDivisors = {4, 11, 11, 4, 4};
    places.resizeDivisors = {4, 11, 11, 4, 4};
    // No dial button is set, so dialButton stays empty and this window has none.
    all.append(places);

    Directory taxOffices;
    taxOffices.id = DirectoryId::Fu;
    taxOffices.name = QStringLiteral("Finanční úřady");
    taxOffices.formName = QStringLiteral("frmFu");
    taxOffices.table = QStringLiteral("FU");
    // Offices are listed, ordered and searched by town, not by the office's own name.
    taxOffices.listColumn = QStringLiteral("Město");
    taxOffices.orderedQuery = orderedQuery("FU", "Město");
    // The printout's fifth label begins with Ć (U+0106), not with the Č of
    // the caption on screen.
    taxOffices.fields = fields({{"Název FÚ :", "Název FÚ", "Název FÚ : ", FieldRole::Name},
                                {"Adresa :", "Adresa FÚ", "Adresa : ", FieldRole::Street},
                                {"Město :", "Město", "Město : ", FieldRole::City},
                                {"PSČ :", "PSČ FÚ", "PSČ : ", FieldRole::PostalCode},
                                {"Číslo FÚ :", "Číslo FÚ", "\u0106íslo FÚ : ", FieldRole::Other},
                                {"Telefon :", "Telefon", "Telefon : ", FieldRole::Telephone},
                                {"FAX :", "Fax", "FAX : ", FieldRole::Fax}});
    taxOffices.printHeading = QStringLiteral("Záznam z databáze Finanční úřady");
    taxOffices.caption = QStringLiteral("K.R.T. software  Zorvatel - Databáze Finančních úřadů");
    taxOffices.listFrameCaption = QStringLiteral("Seznam obcí");
    taxOffices.instruction = QStringLiteral("Zadejte jedno nebo více písmen názvu města, které hledáte");
    taxOffices.instructionWidth = 2415;
    taxOffices.label2Width = 1095;
    taxOffices.label3Width = 1215;
    taxOffices.loadDivisors = {14, 5, 5, 14, 6, 8, 8};
    taxOffices.resizeDivisors = {14, 5, 5, 14, 6, 8, 8};
    // A dial button here, but no web button.
    taxOffices.dialButton = QPoint(3960, 3240);
    all.append(taxOffices);

    return all;
}

} // namespace

const QList<Directory> &catalogue()
{
    // A function-local static: built on the first call and shared by every later one; C++ makes
    // that first construction thread-safe.
    static const QList<Directory> all = build();
    return all;
}

const Directory &directory(DirectoryId id)
{
    // Each of the four DirectoryId values has an entry, so the loop always returns before the end.
    for (const Directory &d : catalogue()) {
        if (d.id == id)
            return d;
    }
    Q_UNREACHABLE();
}

} // namespace zorvatel::directories
