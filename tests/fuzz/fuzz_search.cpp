// Arbitrary text typed into the search over all directories, over a small
// table that the input also fills.

#include "FuzzSupport.h"

#include "database/Database.h"
#include "database/RecordTable.h"
#include "search/TextSearch.h"

using namespace zorvatel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::application();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The first line is typed; the rest are the rows of a table.
    const qsizetype newline = bytes.indexOf('\n');
    const QString typed = QString::fromUtf8(newline < 0 ? bytes : bytes.left(newline));
    static const QString path = fuzz::folder().filePath(QStringLiteral("search.mdb"));
    QString error;
    QFile::remove(path);
    auto db = database::Database::create(path, &error);
    FUZZ_CHECK(db && db->run(QStringLiteral("CREATE TABLE T (Name TEXT, Place TEXT, ID INTEGER PRIMARY KEY)"), &error));
    QList<QVariantList> rows;
    if (newline >= 0) {
        for (const QByteArray &line : bytes.mid(newline + 1).split('\n'))
            rows.append({QString::fromUtf8(line), QString::fromUtf8(line.right(5))});
    }
    db->executeEach(QStringLiteral("INSERT INTO T (Name, Place) VALUES (?, ?)"), rows, &error);
    const auto table = db->query(QStringLiteral("SELECT * FROM T"), &error);
    FUZZ_CHECK(table);

    const search::TextSearch search({{QStringLiteral("T"), table}});
    const search::TextSearch::Answer answer = search.find(typed, 5);
    FUZZ_CHECK(answer.complete);
    for (const search::TextSearch::Group &group : answer.groups) {
        FUZZ_CHECK(group.count >= int(group.rows.size()) && group.rows.size() <= 5);
        for (const int row : group.rows) {
            const QString shown = search.shownText(group.source, row);
            for (const auto &[start, length] : search::TextSearch::highlights(shown, answer.words))
                FUZZ_CHECK(start >= 0 && length > 0 && start + length <= shown.size());
        }
    }
    // The words of the words are the words.
    FUZZ_CHECK(search::TextSearch::words(answer.words.join(QLatin1Char(' '))) == answer.words);
    return 0;
}
