#include "database/RecordTable.h"

#include <QTest>

#include <memory>

// The rows in memory, copied with a row changed.
class TestRecordTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aTableCopiedWithARowChangedKeepsTheOthers_data();
    void aTableCopiedWithARowChangedKeepsTheOthers();
    void tablesAfterManyWritesHoldWhatWasWritten();
};

// The rows in memory after a write: one row replaced (by longer, shorter or
// empty cells), taken out or added, every other cell as it was.
void TestRecordTable::aTableCopiedWithARowChangedKeepsTheOthers_data()
{
    QTest::addColumn<QString>("change"); // replace, remove or append
    QTest::addColumn<int>("row");
    QTest::addColumn<QByteArrayList>("cells");
    const QByteArrayList longer{"dlouhý nový název", "a mnohem delší text než předtím"};
    const QByteArrayList empty{"", ""};
    for (int row = 0; row < 3; ++row) {
        QTest::addRow("row %d replaced by longer cells", row) << QStringLiteral("replace") << row << longer;
        QTest::addRow("row %d replaced by empty cells", row) << QStringLiteral("replace") << row << empty;
        QTest::addRow("row %d taken out", row) << QStringLiteral("remove") << row << QByteArrayList();
    }
    QTest::newRow("a row added") << QStringLiteral("append") << 3 << longer;
}

void TestRecordTable::aTableCopiedWithARowChangedKeepsTheOthers()
{
    using zorvatel::database::RecordTable;
    QFETCH(QString, change);
    QFETCH(int, row);
    QFETCH(QByteArrayList, cells);
    QList<QByteArrayList> model{{"1", "první"}, {"2", ""}, {"3", "třetí řádek"}};
    QList<QByteArray> flat;
    for (const QByteArrayList &r : std::as_const(model))
        flat << r;
    const auto table = RecordTable::fromCells({QStringLiteral("ID"), QStringLiteral("TEXT")}, flat);
    QVERIFY(table);

    std::shared_ptr<const RecordTable> changed;
    if (change == QLatin1String("replace")) {
        changed = table->withRowReplaced(row, cells);
        model[row] = cells;
    } else if (change == QLatin1String("remove")) {
        changed = table->withoutRow(row);
        model.removeAt(row);
    } else {
        changed = table->withRowAppended(cells);
        model.append(cells);
    }
    QVERIFY(changed);
    QCOMPARE(changed->rowCount(), model.size());
    for (int r = 0; r < model.size(); ++r) {
        for (int c = 0; c < 2; ++c) {
            const std::string_view cell = changed->cell(r, c);
            QCOMPARE(QByteArray(cell.data(), qsizetype(cell.size())), model.at(r).at(c));
        }
    }
    // The table it came from is as it was.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->text(2, 1), QStringLiteral("třetí řádek"));
}

// A long run of writes, each made from the table the one before left (the
// rows read shared, the rows written held apart, and now and then all of
// them copied together): every table holds exactly what was written, and
// every earlier table stays as it was.
void TestRecordTable::tablesAfterManyWritesHoldWhatWasWritten()
{
    using zorvatel::database::RecordTable;
    using Rows = QList<QByteArrayList>;
    Rows model;
    QList<QByteArray> flat;
    for (int r = 0; r < 40; ++r) {
        model.append({QByteArray::number(r + 1), "přečtený " + QByteArray::number(r)});
        flat << model.last();
    }
    QList<std::pair<std::shared_ptr<const RecordTable>, Rows>> tables{
        {RecordTable::fromCells({QStringLiteral("ID"), QStringLiteral("TEXT")}, flat), model}};
    const auto holds = [](const RecordTable &table, const Rows &rows) {
        if (table.rowCount() != rows.size())
            return false;
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < 2; ++c) {
                const std::string_view cell = table.cell(r, c);
                if (QByteArray(cell.data(), qsizetype(cell.size())) != rows.at(r).at(c))
                    return false;
            }
        }
        return true;
    };
    quint32 seed = 20261214;
    const auto next = [&seed](int below) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(below));
    };
    for (int write = 0; write < 400; ++write) {
        const auto &[table, rows] = tables.last();
        Rows changed = rows;
        std::shared_ptr<const RecordTable> made;
        const QByteArrayList cells{QByteArray::number(1000 + write), QByteArray(next(3) * 7, 'x')};
        const int kind = rows.size() < 5 ? 0 : next(3);
        if (kind == 0) {
            made = table->withRowAppended(cells);
            changed.append(cells);
        } else if (kind == 1) {
            const int row = next(int(rows.size()));
            made = table->withRowReplaced(row, cells);
            changed[row] = cells;
        } else {
            const int row = next(int(rows.size()));
            made = table->withoutRow(row);
            changed.removeAt(row);
        }
        QVERIFY(made);
        QVERIFY2(holds(*made, changed), qPrintable(QStringLiteral("after write %1").arg(write)));
        tables.append({made, changed});
    }
    for (const auto &[table, rows] : std::as_const(tables))
        QVERIFY(holds(*table, rows));
    const auto &[last, rows] = tables.last();
    QVERIFY(last->onlyRow(2)->sameRow(0, *last, 2));
    QCOMPARE(last->rowOfKey(0, rows.at(3).at(0).toLongLong()), 3);
}

QTEST_GUILESS_MAIN(TestRecordTable)
#include "tst_recordtable.moc"
