#include "product/PrintedPage.h"

#include "platform/Printer.h"
#include "product/Maker.h"
#include "product/ProductTexts.h"

namespace zorvatel::product {

using platform::LineEnd;
using platform::PrintItem;

namespace {

// Every line that carries text begins with this step.
constexpr int indentColumn = 5;

QList<PrintItem> indented(std::initializer_list<QString> texts)
{
    QList<PrintItem> items{PrintItem::indentTo(indentColumn)};
    for (const QString &text : texts)
        items.append(PrintItem::textOf(text));
    return items;
}

} // namespace

const QString &PrintedPage::fontName()
{
    static const QString name = QStringLiteral("Times New Roman CE");
    return name;
}

const QString &PrintedPage::separator()
{
    static const QString line(58, QLatin1Char('*'));
    return line;
}

bool PrintedPage::print(platform::Printer &printer, const QString &heading, const QList<Field> &fields)
{
    bool ok = printer.setFontName(fontName()) && printer.setFontSize(20) && printer.setUnderline(true)
        && printer.endLine() && printer.print(indented({heading}), LineEnd::Open) && printer.setFontSize(12)
        && printer.setUnderline(false) && printer.endLine() && printer.endLine() && printer.endLine()
        && printer.print(indented({separator()}), LineEnd::End);
    for (const Field &field : fields) {
        ok = ok && printer.print(indented({field.label, field.text}), field.leftOpen ? LineEnd::Open : LineEnd::End)
            && printer.endLine();
    }
    return ok && printer.print(indented({separator()}), LineEnd::End)
        && printer.print(indented({texts::printedBy}), LineEnd::End)
        && printer.print(
            indented({QString::fromUtf8(makerCompany) + texts::makerPhoneFaxPrefix + QString::fromUtf8(makerPhoneFax)}),
            LineEnd::End)
        && printer.endDocument();
}

} // namespace zorvatel::product
