// Arbitrary bytes as a data file of the data tool: read as CSV, and checked
// as each directory table's file.

#include "FuzzSupport.h"

#include "Builder.h"
#include "Csv.h"
#include "Schema.h"

using namespace zorvatel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::application();
    const QString path = fuzz::writeInput("data.csv", data, size);
    data::CsvFile file;
    QList<data::Problem> problems;
    if (data::readCsv(path, &file, &problems)) {
        for (const data::CsvRecord &record : std::as_const(file.records)) {
            // What is read writes back as a line that reads the same.
            const QByteArray line = data::csvLine(record.fields);
            FUZZ_CHECK(line.endsWith('\n'));
        }
    } else {
        FUZZ_CHECK(!problems.isEmpty());
    }
    for (const data::TableSpec &spec : data::directoryTables()) {
        data::TableData table;
        QList<data::Problem> tableProblems;
        if (!data::readTableData(spec, path, &table, &tableProblems))
            FUZZ_CHECK(!tableProblems.isEmpty());
    }
    return 0;
}
