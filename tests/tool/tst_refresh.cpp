// Refreshing the municipalities from Česká pošta's list of parts of
// municipalities with their postal codes (windows-1250).

#include "RefreshFixture.h"

using namespace zorvatel::testing;

class TestRefresh : public RefreshFixture
{
    Q_OBJECT

private Q_SLOTS:
    void municipalitiesFollowThePost();
    void aRefreshOfARefreshChangesNothing();
    void anIdNeverChangesMeaning();
    void aListCutShortIsRefused();
    void theShippedMunicipalitiesAreThePostsList();
};

// A row per part, district and postal code; a row under the municipality's
// own name where no part bears it; rows that stay keep their IDs and what
// the post does not give; a moved district or a renamed part is a removed
// row and a new one.
void TestRefresh::municipalitiesFollowThePost()
{
    const QByteArray list = postHeader + postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary")
        + postLine(ry, "51246", "Harrachov", jablonec)                       // Ryžoviště moved to Jablonec district
        + postLine("Nov\xe1 \xe8\xe1st", "34562", "Hol\xfd\x9aov", plzenJih) // renamed part
        + postLine("Hol\xfd\x9aov", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Hol\xfd\x9aov", "34562", "Hol\xfd\x9aov", plzenJih) // repeated: one row
        + postLine("Abertamy", "36201", "Abertamy", "Karlovy Vary");    // a postal code never seen
    RefreshReport report;
    QVERIFY2(refresh(Publisher::CeskaPosta, list, &report, options(QDate(2025, 5, 12), true, false)),
             qPrintable(m_problems.value(0).toString()));
    QCOMPARE(report.kept, 2);
    QCOMPARE(report.removed,
             (QStringList{QStringLiteral("Ryžoviště, Semily, 512 46"), QStringLiteral("Stará část, Plzeň-jih, 345 62"),
                          QStringLiteral("Zmizelá, Praha-západ, 111 11")}));
    QCOMPARE(
        report.added,
        (QStringList{QStringLiteral("Ryžoviště, Jablonec nad Nisou, 512 46"),
                     QStringLiteral("Nová část, Plzeň-jih, 345 62"), QStringLiteral("Abertamy, Karlovy Vary, 362 01"),
                     QStringLiteral("Harrachov, Jablonec nad Nisou, 512 46")}));
    QCOMPARE(report.unknownPostalCodes, QStringList{QStringLiteral("362 01")});
    QCOMPARE(QString::fromUtf8(readFile(path("psc.csv"))),
             QString::fromUtf8(pscHeader
                               + "1,Abertamy,362 35,,Karlovy Vary,Abertamy\n"
                                 "4,Holýšov,345 62,,Plzeň-jih,Holýšov\n"
                                 "6,Ryžoviště,512 46,,Jablonec nad Nisou,Harrachov v Krkonoších\n"
                                 "7,Nová část,345 62,,Plzeň-jih,Holýšov\n"
                                 "8,Abertamy,362 01,,Karlovy Vary,\n"
                                 "9,Harrachov,512 46,,Jablonec nad Nisou,Harrachov v Krkonoších\n"));
    QVERIFY(report.toText().contains(QStringLiteral("2 kept, 0 changed, 4 new, 0 back, 3 removed")));
    QCOMPARE(readFile(path("highest-ids.csv")), QByteArray("table,highest_id\nPSC,9\n"));
    QVERIFY(readFile(path("data-dates.csv")).contains("PSC,2025-05-12\n"));
    QVERIFY(!QFile::exists(path("psc.csv.part")));
    // What is written is a data file the build takes.
    TableData data;
    QVERIFY(readTableData(*tableSpec(QStringLiteral("PSC")), path("psc.csv"), &data, &m_problems));
}

void TestRefresh::aRefreshOfARefreshChangesNothing()
{
    const QByteArray list = postHeader + postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary")
        + postLine(ry, "51246", "Harrachov", jablonec);
    RefreshReport report;
    QVERIFY(refresh(Publisher::CeskaPosta, list, &report, options(QDate(2025, 5, 12), true, false)));
    const QMap<QString, QByteArray> once = folderContent(m_dir->path());
    QVERIFY(refresh(Publisher::CeskaPosta, list, &report));
    QCOMPARE(report.kept, 3);
    QVERIFY(report.added.isEmpty() && report.removed.isEmpty() && report.changed == 0);
    QCOMPARE(folderContent(m_dir->path()), once);
}

// A record removed is kept aside with its ID and values, and comes back
// with them when the publisher lists it again; a record never seen takes
// an ID above every ID the table ever had.
void TestRefresh::anIdNeverChangesMeaning()
{
    const QByteArray all = postHeader + postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary")
        + postLine("Star\xe1 \xe8\xe1st", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Hol\xfd\x9aov", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Zmizel\xe1", "11111", "Zmizel\xe1", "Praha-z\xe1pad")
        + postLine("Nov\xe1", "36235", "Abertamy", "Karlovy Vary");
    RefreshReport report;
    QVERIFY2(refresh(Publisher::CeskaPosta, all, &report), qPrintable(m_problems.value(0).toString()));
    QCOMPARE(report.added, QStringList{QStringLiteral("Nová, Karlovy Vary, 362 35")});
    QVERIFY(readFile(path("psc.csv")).endsWith("6,Nová,362 35,,Karlovy Vary,Abertamy\n"));
    QCOMPARE(report.removed, QStringList{QStringLiteral("Ryžoviště, Semily, 512 46")});
    QCOMPARE(readFile(path("retired-psc.csv")), pscHeader + "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n");
    // The data file put back from an older copy and refreshed again: the
    // record is retired once.
    const QByteArray refreshed = readFile(path("psc.csv"));
    QVERIFY(writeFile(path("psc.csv"), refreshed + "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n"));
    QVERIFY2(refresh(Publisher::CeskaPosta, all, &report), qPrintable(m_problems.value(0).toString()));
    QCOMPARE(readFile(path("retired-psc.csv")), pscHeader + "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n");
    QCOMPARE(readFile(path("psc.csv")), refreshed);
    // "Nová" goes, and comes back with Ryžoviště and a place never seen.
    const QByteArray without = postHeader + postLine("Abertamy", "36235", "Abertamy", "Karlovy Vary")
        + postLine("Star\xe1 \xe8\xe1st", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Hol\xfd\x9aov", "34562", "Hol\xfd\x9aov", plzenJih)
        + postLine("Zmizel\xe1", "11111", "Zmizel\xe1", "Praha-z\xe1pad");
    QVERIFY(refresh(Publisher::CeskaPosta, without, &report));
    QVERIFY(!readFile(path("psc.csv")).contains("Nová"));
    QVERIFY(refresh(Publisher::CeskaPosta,
                    all + postLine(ry, "51246", "Harrachov", semily)
                        + postLine("Nikdy", "36235", "Abertamy", "Karlovy Vary"),
                    &report));
    QCOMPARE(report.returned,
             (QStringList{QStringLiteral("Nová, Karlovy Vary, 362 35"), QStringLiteral("Ryžoviště, Semily, 512 46")}));
    // Ryžoviště's municipality has a row of its own name, never seen.
    QCOMPARE(report.added,
             (QStringList{QStringLiteral("Nikdy, Karlovy Vary, 362 35"), QStringLiteral("Harrachov, Semily, 512 46")}));
    QVERIFY(report.toText().contains(QStringLiteral("4 kept, 0 changed, 2 new, 2 back, 0 removed")));
    QVERIFY(readFile(path("psc.csv"))
                .endsWith("6,Nová,362 35,,Karlovy Vary,Abertamy\n"
                          "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n"
                          "7,Nikdy,362 35,,Karlovy Vary,Abertamy\n"
                          "8,Harrachov,512 46,,Semily,Harrachov v Krkonoších\n"));
    QCOMPARE(readFile(path("retired-psc.csv")), pscHeader);
    QCOMPARE(readFile(path("highest-ids.csv")), QByteArray("table,highest_id\nPSC,8\n"));
}

// Česká pošta's list cut at 85 % of its lines, at a line end: refused,
// since it would remove far more than a year's changes; taken with
// --force, the whole list later brings every record back with its ID.
void TestRefresh::aListCutShortIsRefused()
{
    QByteArray whole = postHeader;
    for (int i = 0; i < 200; ++i)
        whole += postLine("\xc8\xe1st " + QByteArray::number(i), "36235", "Abertamy", "Karlovy Vary");
    RefreshReport report;
    QVERIFY(refresh(Publisher::CeskaPosta, whole, &report, options(QDate(2025, 5, 12), true, false)));
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    const qsizetype cut = whole.indexOf("\xc8\xe1st 170;");
    const QByteArray cutShort = whole.left(whole.lastIndexOf("\r\n", cut) + 2);

    QVERIFY(!refresh(Publisher::CeskaPosta, cutShort, &report));
    QVERIFY2(m_problems.value(0).message.startsWith(
                 QStringLiteral("would remove 30 of the 201 records of psc.csv, more than the 4 a list")),
             qPrintable(m_problems.value(0).toString()));
    QMap<QString, QByteArray> after = folderContent(m_dir->path());
    after.insert(QStringLiteral("zv_cobce_psc.csv"), before.value(QStringLiteral("zv_cobce_psc.csv")));
    QCOMPARE(after, before);

    QVERIFY(refresh(Publisher::CeskaPosta, cutShort, &report, options(QDate(2025, 5, 12), true, false)));
    QCOMPARE(report.removed.size(), 30);
    QVERIFY(refresh(Publisher::CeskaPosta, whole, &report));
    QCOMPARE(report.returned.size(), 30);
    QVERIFY(report.added.isEmpty());
    QCOMPARE(readFile(path("highest-ids.csv")), before.value(QStringLiteral("highest-ids.csv")));
    // The same records under the same IDs as before it all.
    const auto rowsOf = [](QByteArray csv) {
        QList<QByteArray> rows = csv.split('\n');
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    QCOMPARE(rowsOf(readFile(path("psc.csv"))), rowsOf(before.value(QStringLiteral("psc.csv"))));
}

// The municipalities the program ships are exactly what the rules make of
// Česká pošta's list kept beside them: refreshed from it, nothing changes.
void TestRefresh::theShippedMunicipalitiesAreThePostsList()
{
    const QDir data(QStringLiteral(ZORVATEL_DATA_DIR));
    for (const char *name : {"psc.csv", "retired-psc.csv", "highest-ids.csv", "data-dates.csv"}) {
        QFile::remove(path(name));
        QVERIFY(QFile::copy(data.filePath(QString::fromLatin1(name)), path(name)));
    }
    const QMap<QString, QByteArray> before = folderContent(m_dir->path());
    RefreshReport report;
    QVERIFY2(refreshFromPublisher(Publisher::CeskaPosta, data.filePath(QStringLiteral("publishers/zv_cobce_psc.csv")),
                                  m_dir->path(), options(QDate(2025, 5, 12)), &report, &m_problems),
             qPrintable(m_problems.value(0).toString()));
    QVERIFY2(report.added.isEmpty() && report.removed.isEmpty() && report.changed == 0, qPrintable(report.toText()));
    QCOMPARE(report.kept, 17258);
    QCOMPARE(folderContent(m_dir->path()), before);
}

QTEST_GUILESS_MAIN(TestRefresh)
#include "tst_refresh.moc"
