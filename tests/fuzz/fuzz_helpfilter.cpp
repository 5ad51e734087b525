// Arbitrary text typed into the help index's filter field.

#include "FuzzSupport.h"

#include "help/IndexFilter.h"

using namespace zorvatel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype half = bytes.size() / 2;
    const QString keyword = QString::fromUtf8(bytes.left(half));
    const QString typed = QString::fromUtf8(bytes.mid(half));
    const QString key = help::indexKey(keyword);
    // Folding twice changes nothing, and a keyword begins with itself and
    // with nothing.
    FUZZ_CHECK(help::indexKey(key) == key);
    FUZZ_CHECK(help::keywordBeginsWith(keyword, keyword));
    FUZZ_CHECK(help::keywordBeginsWith(keyword, QString()));
    help::keywordBeginsWith(keyword, typed);
    return 0;
}
