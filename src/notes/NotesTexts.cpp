#include "notes/NotesTexts.h"

namespace zorvatel::notes::texts {

QString failureReason(database::Failure failure, const QString &error)
{
    using Failure = database::Failure;
    switch (failure) {
    case Failure::Missing:
        return QStringLiteral("soubor poznámek neexistuje nebo ho nelze otevřít.");
    case Failure::NotADatabase:
        return QStringLiteral("soubor poznámek není databáze.");
    case Failure::NoTable:
        return QStringLiteral("v souboru poznámek chybí tabulka poznámek.");
    case Failure::Busy:
        return QStringLiteral("soubor poznámek právě používá jiný program.");
    case Failure::ReadOnly:
        return QStringLiteral("soubor poznámek je jen pro čtení.");
    case Failure::DiskFull:
        return QStringLiteral("na disku není místo.");
    case Failure::KeysUsedUp:
        return QStringLiteral("soubor poznámek už nemá volné číslo pro novou poznámku (došla čísla poznámek).");
    case Failure::None:
    case Failure::Other:
        break;
    }
    return QStringLiteral("chyba databáze (%1).").arg(error);
}

QString serverFailureReason(notesdata::ServerFault fault, const QString &server, const QString &error)
{
    using notesdata::ServerFault;
    switch (fault) {
    case ServerFault::Unreachable:
        return QStringLiteral("server poznámek %1 není dostupný (neodpovídá nebo na této adrese není).").arg(server);
    case ServerFault::Untrusted:
        return QStringLiteral("certifikát serveru poznámek %1 nepatří k tomuto jménu serveru nebo mu nelze věřit; "
                              "spojení bylo odmítnuto.")
            .arg(server);
    case ServerFault::Refused:
        return QStringLiteral("server poznámek %1 nepřijal přihlášení (heslo nebo certifikát).").arg(server);
    case ServerFault::NoRights:
        return QStringLiteral("na serveru poznámek %1 nemáte právo poznámky číst nebo zapisovat; o roli "
                              "zorvatel_poznamky požádejte správce.")
            .arg(server);
    case ServerFault::Lost:
        return QStringLiteral("spojení se serverem poznámek %1 se přerušilo.").arg(server);
    case ServerFault::WrongShape:
        return QStringLiteral("na serveru %1 chybí tabulka poznámek; správce ji připraví příkazem "
                              "„zorvatel-makedb notes-server init“.")
            .arg(server);
    case ServerFault::None:
    case ServerFault::Other:
        break;
    }
    return QStringLiteral("chyba serveru poznámek %1 (%2).").arg(server, error);
}

} // namespace zorvatel::notes::texts
