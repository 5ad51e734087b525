#pragma once

// What the notes windows say to the user, in one place: titles, captions,
// messages. Object names and the design's sizes stay with the windows.

#include "database/Database.h"
#include "notesdata/ServerFault.h"

#include <QString>

namespace zorvatel::notes::texts {

// Why the notes file could not be read or written, in the user's words.
QString failureReason(database::Failure failure, const QString &error);
// The same of the office's notes server, named.
QString serverFailureReason(notesdata::ServerFault fault, const QString &server, const QString &error);

// The notes window.
inline const QString notesCaption = QStringLiteral("Zorvatel správa vlastních poznámek");
// The notes of the office's server: which server the window shows.
inline QString notesCaptionOnServer(const QString &server)
{
    return QStringLiteral("Poznámky kanceláře – %1").arg(server);
}
inline const QString notesPicture = QStringLiteral("Poznámky");
inline const QString jumpLabel = QStringLiteral("Přejít k poznámce...");
inline const QString jumpList = QStringLiteral("Přejít k poznámce");
inline const QString jumpPrompt = QStringLiteral("Vyberte dle názvu poznámky");
inline const QString nameLabel = QStringLiteral("Název poznámky");
inline const QString textLabel = QStringLiteral("Text poznámky");
inline const QString addButton = QStringLiteral("Přidat");
inline const QString removeButton = QStringLiteral("&Odstanit");
inline const QString previousButton = QStringLiteral("<");
inline const QString previousTip = QStringLiteral("Předchozí záznam");
inline const QString nextButton = QStringLiteral(">");
inline const QString nextTip = QStringLiteral("Následující záznam");
inline const QString dateButton = QStringLiteral("&Datum");
inline const QString printTip = QStringLiteral("Vytisknout poznámku");
// Added to the name of a note kept beside one another program changed.
inline const QString changedElsewhereSuffix = QStringLiteral(" (změněno jinde)");
inline const QString unnamed = QStringLiteral("(bez názvu)");

inline const QString addTitle = QStringLiteral("Zorvatel přidání záznamu");
inline const QString addPrompt = QStringLiteral("Zapište novou poznámku a klikněte na tlačítko vlevo.");
inline const QString removeTitle = QStringLiteral("Zorvatel odstranění záznamu");
inline const QString removeQuestion = QStringLiteral("Opravdu se má tento záznam odstranit ?");
inline QString removeChangedElsewhere(const QString &name)
{
    return QStringLiteral("Poznámku „%1“ mezitím změnil jiný program; okno teď ukazuje její nový obsah. "
                          "Má se i tak odstranit?")
        .arg(name);
}
// `whenBack`: the server is out of reach, and the edit is stored as soon as
// it answers again.
inline QString storeFailed(const QString &reason, bool whenBack)
{
    return QStringLiteral("Poznámku se nepodařilo uložit: ") + reason
        + (whenBack ? QStringLiteral("\nZměny zůstávají v okně a uloží se, jakmile bude server znovu dostupný, "
                                     "nebo až přejdete na jinou poznámku.")
                    : QStringLiteral("\nZměny zůstávají v okně a uloží se, až přejdete na jinou poznámku."));
}
inline QString keptAfterDelete(const QString &kept)
{
    return QStringLiteral("Poznámku mezitím odstranil jiný program. Co jste napsali, je uloženo jako nová "
                          "poznámka „%1“.")
        .arg(kept);
}
inline QString keptAfterChange(const QString &other, const QString &kept)
{
    return QStringLiteral("Poznámku „%1“ mezitím změnil jiný program a jeho změny zůstaly. Co jste napsali vy, je "
                          "uloženo jako nová poznámka „%2“.")
        .arg(other, kept);
}
inline QString openFailed(const QString &reason)
{
    return QStringLiteral("Poznámky nelze otevřít: ") + reason;
}
inline const QString unknownColumns =
    QStringLiteral("Poznámky nelze otevřít: tabulka poznámek má jiné sloupce, než program zná.");
inline QString storeBeforeLeaving(const QString &name, const QString &reason)
{
    return QStringLiteral("Poznámku „%1“ se nepodařilo uložit: %2\nZkusit ji uložit znovu, pokračovat bez "
                          "uložení (úprava se ztratí), nebo zůstat v programu (Storno)?")
        .arg(name, reason);
}
// For the log, when the program ends without a screen to ask on.
inline QString lostNote(const QString &name, const QString &reason)
{
    return QStringLiteral("„%1“: %2").arg(name, reason);
}

// The backup window.
inline const QString backupCaption = QStringLiteral("Zorvatel záloha databáze");
inline const QString folderLabel = QStringLiteral("Zálohy poznámek se ukládají do &složky:");
inline const QString folderBox = QStringLiteral("Složka záloh");
inline const QString noFolderYet = QStringLiteral("(zatím nevybrána)");
inline const QString changeFolderButton = QStringLiteral("&Změnit složku...");
inline const QString chooseFolderTitle = QStringLiteral("Složka pro zálohy poznámek");
inline const QString backUpButton = QStringLiteral("Zá&lohovat nyní");
inline const QString copiesLabel = QStringLiteral("&Uložené zálohy (nejnovější nahoře):");
inline const QString copiesList = QStringLiteral("Uložené zálohy");
inline const QString restoreButton = QStringLiteral("&Obnovit vybranou zálohu...");
inline const QString closeButton = QStringLiteral("&Zavřít");
inline const QString backupFailed = QStringLiteral("Zálohu se nepodařilo uložit: ");
inline QString backedUp(const QString &file)
{
    return QStringLiteral("Záloha je uložena v souboru %1.").arg(file);
}
// What a restore would do to the notes there are now: "změní nebo odstraní
// 1 poznámku / 3 poznámky / 5 poznámek", or nothing.
inline QString replacedNotes(int count)
{
    if (count == 0)
        return QStringLiteral("nezmění ani neodstraní žádnou");
    const int last = count % 10;
    const bool few = last >= 2 && last <= 4 && (count % 100 < 12 || count % 100 > 14);
    return QStringLiteral("změní nebo odstraní %1 %2")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("poznámku")
                 : few  ? QStringLiteral("poznámky")
                        : QStringLiteral("poznámek"));
}
// `replaced`: the notes there are now that the copy would change or remove.
inline QString restoreQuestion(const QString &taken, int replaced, bool onServer)
{
    return QStringLiteral("Obnovit poznámky ze zálohy z %1? Z poznámek uložených nyní%2 obnovení %3. Současné "
                          "poznámky se předtím uloží jako zvláštní záloha.")
        .arg(taken, onServer ? QStringLiteral(" na serveru kanceláře") : QString(), replacedNotes(replaced));
}
inline const QString restoreFailed = QStringLiteral("Zálohu se nepodařilo obnovit: ");
// %1: the copy's file name.
inline QString notANotesCopy(const QString &file)
{
    return QStringLiteral("Soubor %1 není úplná záloha poznámek, proto z něj poznámky obnovit nelze. Současné "
                          "poznámky zůstaly, jak byly.")
        .arg(file);
}
// After the time of a copy that holds the notes a restore replaced.
inline const QString keptBeforeRestore = QStringLiteral(" (před obnovením)");
inline QString restored(const QString &taken, const QString &keptFile)
{
    return QStringLiteral("Poznámky jsou obnoveny ze zálohy z %1. Předchozí poznámky jsou uloženy v souboru %2.")
        .arg(taken, keptFile);
}

// The printed note.
inline const QString printHeading = QStringLiteral("Zorvatel - poznámka");
inline const QString printedName = QStringLiteral("Název : ");
inline const QString printedText = QStringLiteral("Text : ");

} // namespace zorvatel::notes::texts
