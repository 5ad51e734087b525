#pragma once

#include "app/Windows.h"

namespace zorvatel::platform {
struct Services;
}
namespace zorvatel::directories {
class DirectoryWindow;
}
namespace zorvatel::notes {
class NotesWindow;
}

namespace zorvatel::app {

// The open notes window, if any.
notes::NotesWindow *notesWindow(const Windows &windows);
// The same, with what it holds stored first.
notes::NotesWindow *notesWindowStored(const Windows &windows);

// Directory records kept as notes: the record a window shows saved, and the
// notes window opened on the record saved last.
class SavedRecordRoutes
{
public:
    SavedRecordRoutes(Windows &windows, const platform::Services &services);
    Q_DISABLE_COPY_MOVE(SavedRecordRoutes)

    void saveRecord(directories::DirectoryWindow &window);
    void showSavedRecords(directories::DirectoryWindow &window);

private:
    Windows &m_windows;
    const platform::Services &m_services;
};

} // namespace zorvatel::app
