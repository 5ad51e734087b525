// Arbitrary text as a telephone number: its tel: link is empty or a global
// number of 8 to 15 digits, and nothing else.

#include "FuzzSupport.h"

#include "platform/Telephony.h"

#include <QRegularExpression>

using namespace zorvatel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString number = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString uri = platform::DesktopTelephony::telUri(number);
    static const QRegularExpression link(QStringLiteral("^tel:\\+[1-9][0-9]{7,14}$"));
    FUZZ_CHECK(uri.isEmpty() || link.match(uri).hasMatch());
    // A link made from a link's number is the same link.
    if (!uri.isEmpty())
        FUZZ_CHECK(platform::DesktopTelephony::telUri(uri.mid(4)) == uri);
    return 0;
}
