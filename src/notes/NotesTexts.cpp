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

} // namespace zorvatel::notes::texts
