#include "app/SavedRecordRoutes.h"

#include "app/AppTexts.h"
#include "database/EditableRecordSet.h"
#include "directories/DirectoryWindow.h"
#include "directories/RecordText.h"
#include "notes/NotePrintout.h"
#include "notes/NotesTexts.h"
#include "notes/NotesWindow.h"
#include "notesdata/NotesPlace.h"
#include "notesdata/NotesStore.h"
#include "notesdata/SavedRecords.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"

#include <QPointer>

namespace zorvatel::app {

notes::NotesWindow *notesWindow(const Windows &windows)
{
    return windows.find<notes::NotesWindow>(WindowKind::Notes);
}

notes::NotesWindow *notesWindowStored(const Windows &windows)
{
    auto *notes = notesWindow(windows);
    if (notes)
        notes->storePendingEdits();
    return notes;
}

SavedRecordRoutes::SavedRecordRoutes(Windows &windows, const platform::Services &services)
    : m_windows(windows)
    , m_services(services)
{
}

void SavedRecordRoutes::saveRecord(directories::DirectoryWindow &window)
{
    const auto tell = [&](const QString &text, platform::MessageIcon icon) {
        m_services.messageBoxes->show(&window, {text, texts::saveRecordTitle, icon, platform::MessageButtons::Ok});
    };
    const directories::ShownRecord shown = window.shownRecord();
    if (shown.key <= 0) {
        tell(texts::noRecordToSave, platform::MessageIcon::Information);
        return;
    }
    // What the notes window holds goes first, so that the saved note is
    // written over nothing older.
    const QPointer<notes::NotesWindow> notesWindow = notesWindowStored(m_windows);
    const directories::Directory &directory = window.directory();
    const QStringList &texts = shown.texts;
    // The text as the notes window keeps it: the date stamp on the first
    // line, then the fields, lines ending in CR LF.
    QStringList lines = directories::RecordText::lines(directory, texts);
    if (m_services.clock)
        lines.prepend(notes::dateStamp(m_services.clock->today()));
    const notesdata::SavedRecord record{directory.name, shown.key, directories::RecordText::noteName(directory, texts),
                                        lines.join(QStringLiteral("\r\n"))};
    const std::shared_ptr<notesdata::NotesStore> store =
        notesdata::openNotesStore(m_services.notesFolder, m_services.notesServer);
    notesdata::SavedRecords saved(*store);
    switch (saved.save(record, nullptr)) {
    case notesdata::SavedRecords::Outcome::Added:
        tell(texts::recordSaved, platform::MessageIcon::Information);
        break;
    case notesdata::SavedRecords::Outcome::Updated:
        tell(texts::savedRecordUpdated, platform::MessageIcon::Information);
        break;
    case notesdata::SavedRecords::Outcome::UpdatedKeepingUsersWords:
        tell(texts::savedRecordUpdatedKeepingWords, platform::MessageIcon::Information);
        break;
    case notesdata::SavedRecords::Outcome::AddedBeside:
        tell(texts::savedRecordAddedBeside, platform::MessageIcon::Information);
        break;
    case notesdata::SavedRecords::Outcome::Failed:
        tell(texts::recordNotSaved + notes::texts::failureReason(saved.lastFailure(), saved.lastError()),
             platform::MessageIcon::Exclamation);
        return;
    }
    if (notesWindow)
        notesWindow->showNote(0);
}

void SavedRecordRoutes::showSavedRecords(directories::DirectoryWindow &window)
{
    const std::shared_ptr<notesdata::NotesStore> store =
        notesdata::openNotesStore(m_services.notesFolder, m_services.notesServer);
    const qint64 id = notesdata::SavedRecords(*store).lastSaved();
    if (id <= 0) {
        m_services.messageBoxes->show(&window,
                                      {texts::nothingSavedYet, texts::savedRecordsTitle,
                                       platform::MessageIcon::Information, platform::MessageButtons::Ok});
        return;
    }
    if (auto *notes = m_windows.show<notes::NotesWindow>(WindowKind::Notes, &window))
        notes->showNote(id);
}

} // namespace zorvatel::app
