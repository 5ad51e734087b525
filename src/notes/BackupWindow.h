#pragma once

#include <QWidget>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace zorvatel::platform {
struct Services;
}
namespace zorvatel::notesdata {
class NotesStore;
class NotesBackup;
} // namespace zorvatel::notesdata

namespace zorvatel::notes {

// Copies of the notes file: taken into a folder the user picks (and the
// program remembers), listed newest first, and one of them put back after
// a confirmation, the notes it replaces kept as a copy first.
class BackupWindow : public QWidget
{
    Q_OBJECT

public:
    explicit BackupWindow(const platform::Services &services, QWidget *parent = nullptr);

    QString folder() const;
    // Clears what a copy cut short left in the remembered folder.
    static void removeLeftovers(const platform::Services &services);
    QListWidget *copiesList() const { return m_copies; }
    QLabel *statusLabel() const { return m_status; }

    // The window's commands, as its buttons give them.
    void changeFolder();
    void backUp();
    void restoreSelected();

Q_SIGNALS:
    // Before a copy is taken or put back: whoever edits notes stores them.
    void aboutToCopy();
    // The notes file holds other notes now.
    void restored();

private:
    // The notes the copies are of: the user's own file or the server's.
    std::shared_ptr<notesdata::NotesStore> openStore() const;
    void showFolder();
    void tell(const QString &text);
    // The message that a copy could not be taken or put back, and why.
    void tellFailed(const QString &what, const notesdata::NotesBackup &backup);

    const platform::Services &m_services;
    QLineEdit *m_folder = nullptr;
    QListWidget *m_copies = nullptr;
    QPushButton *m_restore = nullptr;
    QLabel *m_status = nullptr;
};

} // namespace zorvatel::notes
