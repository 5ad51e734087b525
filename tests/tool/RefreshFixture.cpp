/*
 * Before each test slot, init builds a new scratch folder holding a small municipality table (IDs
 * 1–5), a bank table (IDs 1–3) and each table's source date. refresh then writes a publisher's
 * list into that same folder and runs refreshFromPublisher on it, collecting problems in
 * m_problems.
 */
#include "RefreshFixture.h"

namespace zorvatel::testing {

void RefreshFixture::init()
{
    // Replacing the pointer deletes the previous test's QTemporaryDir, which removes that folder,
    // so no test sees another's files.
    m_dir = std::make_unique<QTemporaryDir>();
    m_problems.clear();
    QVERIFY(writeFile(path("psc.csv"),
                      pscHeader
                          + "1,Abertamy,362 35,,Karlovy Vary,Abertamy\n"
                            "2,Ryžoviště,512 46,,Semily,Harrachov v Krkonoších\n"
                            "3,Stará část,345 62,,Plzeň-jih,Holýšov\n"
                            "4,Holýšov,345 62,,Plzeň-jih,Holýšov\n"
                            "5,Zmizelá,111 11,,Praha-západ,Nikde\n"));
    QVERIFY(writeFile(path("banky.csv"),
                      banksHeader
                          + "1,\"Komerční banka, a.s.\",Na Příkopě 969/33,Praha 1,114 07,,,0100\n"
                            "2,Stará banka a.s.,Ulice 1,Praha 2,120 00,222 333 444,,0300\n"
                            "3,Zaniklá záložna,,,,,,2275\n"));
    QVERIFY(writeFile(path("data-dates.csv"),
                      "table,date\nBANKY,2026-01-04\nFU,2025-11-13\nMINISTERSTVA,2026-01-04\nPSC,2021-02-01\n"));
}

bool RefreshFixture::refresh(Publisher publisher, const QByteArray &list, RefreshReport *report, RefreshOptions given)
{
    // Česká pošta's list goes to zv_cobce_psc.csv and any other publisher's to kody_bank_CR.csv.
    // The tests drop these names from their folder comparisons because the list lands inside the
    // data folder.
    const QString file = path(publisher == Publisher::CeskaPosta ? "zv_cobce_psc.csv" : "kody_bank_CR.csv");
    if (!writeFile(file, list))
        return false;
    // Cleared so that m_problems.value(0) is the first problem of this run.
    m_problems.clear();
    return refreshFromPublisher(publisher, file, m_dir->path(), given, report, &m_problems);
}

} // namespace zorvatel::testing
