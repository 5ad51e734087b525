#pragma once

// What the notes windows say to the user, in one place: titles, captions,
// messages. Object names and the design's sizes stay with the windows.

#include "database/Database.h"

#include <QString>

namespace zorvatel::notes::texts {

// Why the notes file could not be read or written, in the user's words.
QString failureReason(database::Failure failure, const QString &error);

// The notes window.
inline QString notesCaption()
{
    return QStringLiteral("Zorvatel správa vlastních poznámek");
}
inline QString notesPicture()
{
    return QStringLiteral("Poznámky");
}
inline QString jumpLabel()
{
    return QStringLiteral("Přejít k poznámce...");
}
inline QString jumpList()
{
    return QStringLiteral("Přejít k poznámce");
}
inline QString jumpPrompt()
{
    return QStringLiteral("Vyberte dle názvu poznámky");
}
inline QString nameLabel()
{
    return QStringLiteral("Název poznámky");
}
inline QString textLabel()
{
    return QStringLiteral("Text poznámky");
}
inline QString addButton()
{
    return QStringLiteral("Přidat");
}
inline QString removeButton()
{
    return QStringLiteral("&Odstanit");
}
inline QString previousButton()
{
    return QStringLiteral("<");
}
inline QString previousTip()
{
    return QStringLiteral("Předchozí záznam");
}
inline QString nextButton()
{
    return QStringLiteral(">");
}
inline QString nextTip()
{
    return QStringLiteral("Následující záznam");
}
inline QString dateButton()
{
    return QStringLiteral("&Datum");
}
inline QString printTip()
{
    return QStringLiteral("Vytisknout poznámku");
}
// Added to the name of a note kept beside one another program changed.
inline QString changedElsewhereSuffix()
{
    return QStringLiteral(" (změněno jinde)");
}
inline QString unnamed()
{
    return QStringLiteral("(bez názvu)");
}

inline QString addTitle()
{
    return QStringLiteral("Zorvatel přidání záznamu");
}
inline QString addPrompt()
{
    return QStringLiteral("Zapište novou poznámku a klikněte na tlačítko vlevo.");
}
inline QString removeTitle()
{
    return QStringLiteral("Zorvatel odstranění záznamu");
}
inline QString removeQuestion()
{
    return QStringLiteral("Opravdu se má tento záznam odstranit ?");
}
inline QString removeChangedElsewhere(const QString &name)
{
    return QStringLiteral("Poznámku „%1“ mezitím změnil jiný program; okno teď ukazuje její nový obsah. "
                          "Má se i tak odstranit?")
        .arg(name);
}
inline QString storeFailed(const QString &reason)
{
    return QStringLiteral("Poznámku se nepodařilo uložit: ") + reason
        + QStringLiteral("\nZměny zůstávají v okně a uloží se, až přejdete na jinou poznámku.");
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
inline QString unknownColumns()
{
    return QStringLiteral("Poznámky nelze otevřít: tabulka poznámek má jiné sloupce, než program zná.");
}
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
inline QString backupCaption()
{
    return QStringLiteral("Zorvatel záloha databáze");
}
inline QString folderLabel()
{
    return QStringLiteral("Zálohy poznámek se ukládají do &složky:");
}
inline QString folderBox()
{
    return QStringLiteral("Složka záloh");
}
inline QString noFolderYet()
{
    return QStringLiteral("(zatím nevybrána)");
}
inline QString changeFolderButton()
{
    return QStringLiteral("&Změnit složku...");
}
inline QString chooseFolderTitle()
{
    return QStringLiteral("Složka pro zálohy poznámek");
}
inline QString backUpButton()
{
    return QStringLiteral("Zá&lohovat nyní");
}
inline QString copiesLabel()
{
    return QStringLiteral("&Uložené zálohy (nejnovější nahoře):");
}
inline QString copiesList()
{
    return QStringLiteral("Uložené zálohy");
}
inline QString restoreButton()
{
    return QStringLiteral("&Obnovit vybranou zálohu...");
}
inline QString closeButton()
{
    return QStringLiteral("&Zavřít");
}
inline QString backupFailed()
{
    return QStringLiteral("Zálohu se nepodařilo uložit: ");
}
inline QString backedUp(const QString &file)
{
    return QStringLiteral("Záloha je uložena v souboru %1.").arg(file);
}
inline QString restoreQuestion(const QString &taken)
{
    return QStringLiteral("Obnovit poznámky ze zálohy z %1? Současné poznámky se předtím uloží jako zvláštní "
                          "záloha.")
        .arg(taken);
}
inline QString restoreFailed()
{
    return QStringLiteral("Zálohu se nepodařilo obnovit: ");
}
inline QString restored(const QString &taken, const QString &keptFile)
{
    return QStringLiteral("Poznámky jsou obnoveny ze zálohy z %1. Předchozí poznámky jsou uloženy v souboru %2.")
        .arg(taken, keptFile);
}

// The printed note.
inline QString printHeading()
{
    return QStringLiteral("Zorvatel - poznámka");
}
inline QString printedName()
{
    return QStringLiteral("Název : ");
}
inline QString printedText()
{
    return QStringLiteral("Text : ");
}

} // namespace zorvatel::notes::texts
