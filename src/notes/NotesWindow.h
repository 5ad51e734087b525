#pragma once

#include "database/Database.h"

#include <QWidget>

#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace zorvatel::platform {
struct Services;
class Twips;
} // namespace zorvatel::platform
namespace zorvatel::database {
class EditableRecordSet;
}
namespace zorvatel::notesdata {
class NotesStore;
}
namespace zorvatel::widgets {
class BoundBoxes;
class DataListModel;
} // namespace zorvatel::widgets

namespace zorvatel::notes {

// The user's own notes, one at a time, over the table POZNAMKY of the notes
// file beside the program. What the user types is stored when another note
// is shown and when the window closes; a write that fails keeps the edit on
// screen, says why, and stays on the note until it can be stored.
class NotesWindow : public QWidget
{
    Q_OBJECT

public:
    explicit NotesWindow(const platform::Services &services, QWidget *parent = nullptr);
    ~NotesWindow() override;

    database::EditableRecordSet *notes() const { return m_notes; }
    QLineEdit *nameBox() const { return m_name; }
    QPlainTextEdit *textBox() const { return m_text; }
    QComboBox *jumpList() const { return m_jump; }

    // The window's commands, as its buttons and jump list give them.
    void next();
    void previous();
    void add();
    void remove();
    void stampDate();
    void jumpTo(int entry);
    void tisk();

    // Stores what the boxes hold; false, and the user told why, when the
    // notes file will not take it.
    bool storePendingEdits();
    // Before the program ends: stores what the boxes hold, and when the
    // file will not take it asks whether to try again, go on without the
    // edit (it is dropped), or stay. False when the user chose to stay.
    bool storeBeforeLeaving();
    // Stores what it can without asking; the name of the note whose edit
    // could not be stored, with the reason, or empty.
    QString storeWithoutAsking();
    // Reads the notes anew, as another part of the program has written
    // them, and stands on the note of that ID where there is one.
    void showNote(qint64 id);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Makes the window's controls, bound to the notes.
    void buildControls(const platform::Twips &twips);
    void load();
    void showEditable();
    // The notes file opened, with its table.
    bool usable() const;
    // Why the last read or write failed, in the user's words.
    QString reason() const;
    void keepJumpText();
    void tellStoreFailed();
    void tellKeptAsNew(qint64 key, qint64 newKey);
    void tellOpenFailed();
    void storeWhenBack();
    // Whether an edit the server did not take is stored as soon as it
    // answers again: it was out of reach, not refusing.
    bool storedWhenBack() const;

    const platform::Services &m_services;
    std::shared_ptr<notesdata::NotesStore> m_store;
    database::EditableRecordSet *m_notes = nullptr;
    widgets::BoundBoxes *m_boxes = nullptr;
    widgets::DataListModel *m_entries = nullptr;
    QComboBox *m_jump = nullptr;
    QLineEdit *m_name = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QList<QWidget *> m_editing; // the buttons that change notes
    QString m_jumpText;
    bool m_quiet = false;    // a failed store is not told: the caller asks
    bool m_unstored = false; // a store failed since the notes were last reachable
};

} // namespace zorvatel::notes
