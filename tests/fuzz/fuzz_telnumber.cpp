// Arbitrary text as a telephone number: its tel: link is empty, a global
// number of 8 to 15 digits or a Czech short number in its local context,
// and nothing else.

#include "FuzzSupport.h"

#include "platform/Telephony.h"

#include <QRegularExpression>

using namespace zorvatel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString number = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString uri = platform::DesktopTelephony::telUri(number);
    static const QRegularExpression link(QRegularExpression::anchoredPattern(
        QStringLiteral("tel:(\\+[1-9][0-9]{7,14}|(1[0-9]{2,5});phone-context=\\+420)")));
    const QRegularExpressionMatch match = link.match(uri);
    FUZZ_CHECK(uri.isEmpty() || match.hasMatch());
    // A link made from a link's number is the same link.
    if (!uri.isEmpty()) {
        const QString digits = match.captured(2).isEmpty() ? uri.mid(4) : match.captured(2);
        FUZZ_CHECK(platform::DesktopTelephony::telUri(digits) == uri);
    }
    return 0;
}
