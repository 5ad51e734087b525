#include "notes/NotesWindow.h"

#include "database/EditableRecordSet.h"
#include "database/FileLocations.h"
#include "database/RecordTable.h"
#include "notes/NotePrintout.h"
#include "notes/NotesTexts.h"
#include "notesdata/NotesPlace.h"
#include "notesdata/NotesSchema.h"
#include "notesdata/NotesStore.h"
#include "notesdata/ServerNotesStore.h"
#include "platform/Beeper.h"
#include "platform/Clock.h"
#include "platform/Fonts.h"
#include "platform/MessageBoxes.h"
#include "platform/Services.h"
#include "platform/Twips.h"
#include "widgets/BoundBoxes.h"
#include "widgets/DataModels.h"
#include "widgets/WindowKit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextCursor>
#include <QTimer>

namespace zorvatel::notes {

using Schema = notesdata::NotesSchema;

NotesWindow::NotesWindow(const platform::Services &services, QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_services(services)
{
    const platform::Twips twips = platform::Twips::forWidget(nullptr);
    setWindowTitle(texts::notesCaption);
    setFont(platform::designedFont(platform::msSansSerif(), 8.25));
    setFixedSize(twips.toPixels(5190, 5580));

    widgets::PictureDesign picture;
    picture.name = QStringLiteral("Image1");
    picture.resource = QStringLiteral(":/zorvatel/notes.png");
    picture.box = QRectF(0, 0, 1410, 1275);
    widgets::addPicture(this, picture, twips)->setAccessibleName(texts::notesPicture);

    m_notes = new database::EditableRecordSet(this);
    m_notes->setObjectName(QStringLiteral("Data1"));
    m_notes->settings().readOnly = false;
    m_notes->settings().exclusive = false;
    // The first note is shown while the others are still being read.
    m_notes->settings().rowsInBackground = true;
    // The notes are read and written through the store alone. A note
    // another copy of the program changed meanwhile keeps that change; what
    // was typed here becomes a note of its own beside it, marked once
    // however often it is kept so.
    m_store = notesdata::openNotesStore(m_services.notesFolder, m_services.notesServer);
    m_store->setChangedElsewhereSuffix(texts::changedElsewhereSuffix.toUtf8());
    m_notes->settings().rowStore = m_store;
    // The office's notes: colleagues' changes show as they are made.
    if (auto *server = qobject_cast<notesdata::ServerNotesStore *>(m_store.get())) {
        setWindowTitle(texts::notesCaptionOnServer(server->serverName()));
        // A server that stops answering holds the window no longer than
        // this; what could not be stored stays on screen and is stored
        // once it answers again.
        server->setWaitLimit(std::chrono::milliseconds(450));
        server->setLive(true);
    }
    // The notes are read while the window is being made.
    m_notes->readAhead();
    // Told after the write that caused it is over.
    connect(
        m_store.get(), &notesdata::NotesStore::changed, this, [this] { m_notes->followOtherWriters(); },
        Qt::QueuedConnection);
    m_boxes = new widgets::BoundBoxes(m_notes, this);

    buildControls(twips);

    connect(m_notes, &database::EditableRecordSet::currentRowChanged, this, &NotesWindow::showEditable);
    connect(m_notes, &database::EditableRecordSet::storeFailed, this, &NotesWindow::tellStoreFailed);
    connect(m_notes, &database::EditableRecordSet::editKeptAsNewRow, this, &NotesWindow::tellKeptAsNew);

    // An edit the server could not take is stored as soon as it is back.
    connect(m_notes, &database::EditableRecordSet::storeFailed, this, [this] { m_unstored = true; });
    connect(m_store.get(), &notesdata::NotesStore::reachable, this, &NotesWindow::storeWhenBack, Qt::QueuedConnection);
    showEditable();
    widgets::centreOnScreen(this);
    m_jump->setFocus();
}

NotesWindow::~NotesWindow()
{
    // A window deleted while active moves the focus out of the jump list
    // as it goes, and the list would then pick an entry for a window half
    // gone.
    m_jump->disconnect(this);
    m_jump->lineEdit()->disconnect(this);
}

void NotesWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The notes open once the window has been made and set up.
    if (!m_notes->isOpen())
        load();
}

QString NotesWindow::reason() const
{
    if (m_store->serverFault() != notesdata::ServerFault::None)
        return texts::serverFailureReason(m_store->serverFault(), m_store->serverName(), m_notes->lastError());
    return texts::failureReason(m_notes->lastFailure(), m_notes->lastError());
}

bool NotesWindow::usable() const
{
    const database::RecordTable &rows = *m_notes->rows();
    return m_notes->isOpen() && rows.columnIndex(QString(Schema::id)) >= 0
        && rows.columnIndex(QString(Schema::name)) >= 0 && rows.columnIndex(QString(Schema::text)) >= 0;
}

void NotesWindow::load()
{
    if (!m_notes->refresh()) {
        showEditable();
        tellOpenFailed();
        return;
    }
    if (!usable()) {
        // Written into such a table, a note would be lost on the way.
        showEditable();
        m_services.messageBoxes->show(this,
                                      {texts::unknownColumns, texts::notesCaption, platform::MessageIcon::Exclamation,
                                       platform::MessageButtons::Ok});
        return;
    }
    keepJumpText();
}

void NotesWindow::showEditable()
{
    // With no note to show, nothing can be typed into nowhere; with a file
    // that did not open, nothing can be changed at all.
    const bool editable = usable() && (m_notes->hasCurrentRow() || m_notes->isAddingNew());
    m_name->setReadOnly(!editable);
    m_text->setReadOnly(!editable);
    for (QWidget *button : std::as_const(m_editing))
        button->setEnabled(usable());
}

void NotesWindow::keepJumpText()
{
    const QString shown = m_jumpText.isEmpty() ? texts::jumpPrompt : m_jumpText;
    m_jump->setCurrentIndex(-1);
    m_jump->setEditText(shown);
}

void NotesWindow::tellStoreFailed()
{
    if (m_quiet)
        return;
    m_services.messageBoxes->show(this,
                                  {texts::storeFailed(reason(), storedWhenBack()), texts::notesCaption,
                                   platform::MessageIcon::Exclamation, platform::MessageButtons::Ok});
}

void NotesWindow::tellKeptAsNew(qint64 key, qint64 newKey)
{
    const QString kept = m_notes->fieldOfKey(newKey, QString(Schema::name));
    const QString other = m_notes->fieldOfKey(key, QString(Schema::name));
    const QString text = other.isEmpty() && m_notes->fieldOfKey(key, QString(Schema::id)).isEmpty()
        ? texts::keptAfterDelete(kept)
        : texts::keptAfterChange(other, kept);
    m_services.messageBoxes->show(
        this, {text, texts::notesCaption, platform::MessageIcon::Exclamation, platform::MessageButtons::Ok});
}

void NotesWindow::tellOpenFailed()
{
    m_services.messageBoxes->show(this,
                                  {texts::openFailed(reason()), texts::notesCaption, platform::MessageIcon::Exclamation,
                                   platform::MessageButtons::Ok});
}

void NotesWindow::next()
{
    m_notes->moveNext();
    if (m_notes->eof())
        m_notes->movePrevious();
}

void NotesWindow::previous()
{
    m_notes->movePrevious();
    if (m_notes->bof())
        m_notes->moveNext();
}

void NotesWindow::add()
{
    if (!usable())
        return;
    const platform::MessageAnswer answer = m_services.messageBoxes->show(
        this, {texts::addPrompt, texts::addTitle, platform::MessageIcon::None, platform::MessageButtons::OkCancel});
    if (answer != platform::MessageAnswer::Ok)
        return;
    m_name->setFocus();
    m_notes->addNew();
}

void NotesWindow::remove()
{
    if (!usable())
        return;
    const platform::MessageAnswer answer = m_services.messageBoxes->show(
        this,
        {texts::removeQuestion, texts::removeTitle, platform::MessageIcon::None, platform::MessageButtons::OkCancel});
    if (answer != platform::MessageAnswer::Ok)
        return;
    // A note still being added was never stored: it is only dropped.
    if (m_notes->isAddingNew()) {
        m_notes->cancelNew();
        return;
    }
    const QString name = m_notes->field(QString(Schema::name));
    switch (m_notes->deleteCurrentIfUnchanged()) {
    case database::EditableRecordSet::DeleteOutcome::Deleted:
        m_notes->moveNext();
        break;
    case database::EditableRecordSet::DeleteOutcome::ChangedElsewhere: {
        // Its new content is shown before the user decides.
        m_notes->requery();
        const platform::MessageAnswer again =
            m_services.messageBoxes->show(this,
                                          {texts::removeChangedElsewhere(name), texts::removeTitle,
                                           platform::MessageIcon::None, platform::MessageButtons::OkCancel});
        if (again == platform::MessageAnswer::Ok && m_notes->deleteCurrent())
            m_notes->moveNext();
        break;
    }
    case database::EditableRecordSet::DeleteOutcome::Failed:
        break;
    }
}

void NotesWindow::stampDate()
{
    if (m_text->isReadOnly() || !m_services.clock)
        return;
    // Put in front of the text as typed there: the rest stays as it is.
    QTextCursor head(m_text->document());
    head.insertText(dateStamp(m_services.clock->today()) + QLatin1Char('\n'));
}

bool NotesWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        m_notes->readAllRows();
    return QWidget::eventFilter(watched, event);
}

void NotesWindow::jumpTo(int entry)
{
    m_notes->readAllRows();
    const qint64 key = m_entries->boundKey(entry);
    m_jumpText = m_entries->shownText(entry);
    const qint64 mark = m_notes->currentKey();
    // The table as it is now: a note deleted since is not found.
    if (!m_notes->requery())
        return;
    m_notes->findKey(key);
    if (m_notes->noMatch()) {
        if (m_services.beeper)
            m_services.beeper->beep();
        m_notes->standOnKey(mark);
    }
}

void NotesWindow::tisk()
{
    if (m_services.printer)
        printNote(*m_services.printer, m_name->text(), m_text->toPlainText());
}

bool NotesWindow::storePendingEdits()
{
    return !m_notes->isOpen() || m_notes->storePendingEdits();
}

bool NotesWindow::storeBeforeLeaving()
{
    if (!m_notes->isOpen())
        return true;
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    while (!m_notes->storePendingEdits()) {
        show();
        raise();
        const QString name = m_name->text().isEmpty() ? texts::unnamed : m_name->text();
        const platform::MessageAnswer answer = m_services.messageBoxes->show(
            this,
            {texts::storeBeforeLeaving(name, reason()), texts::notesCaption, platform::MessageIcon::Exclamation,
             platform::MessageButtons::RetryDiscardCancel});
        if (answer == platform::MessageAnswer::Discard) {
            m_notes->discardEdits();
            return true;
        }
        if (answer != platform::MessageAnswer::Retry)
            return false;
    }
    return true;
}

QString NotesWindow::storeWithoutAsking()
{
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    if (!m_notes->isOpen() || m_notes->storePendingEdits())
        return {};
    const QString failed = texts::lostNote(m_name->text(), reason());
    m_notes->discardEdits();
    return failed;
}

void NotesWindow::showNote(qint64 id)
{
    if (!m_notes->isOpen()) {
        load();
    } else if (!m_notes->requery()) {
        return;
    }
    if (id > 0)
        m_notes->standOnKey(id);
}

void NotesWindow::storeWhenBack()
{
    if (!m_unstored || !m_notes->isOpen())
        return;
    // Told once already. A server that answers but is not ready yet (just
    // started again) is asked again a second later; anything else waits for
    // the next move.
    const QScopedValueRollback<bool> quiet(m_quiet, true);
    m_unstored = !m_notes->storePendingEdits();
    if (m_unstored && storedWhenBack())
        QTimer::singleShot(1000, this, &NotesWindow::storeWhenBack);
}

bool NotesWindow::storedWhenBack() const
{
    const notesdata::ServerFault fault = m_store->serverFault();
    return fault == notesdata::ServerFault::Lost || fault == notesdata::ServerFault::Unreachable;
}

void NotesWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Back in the window: a note another copy of the program changed
    // meanwhile, and that nobody has touched here, shows as it is stored.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_notes->followOtherWriters();
}

void NotesWindow::closeEvent(QCloseEvent *event)
{
    if (m_notes->storePendingEdits()) {
        event->accept();
        return;
    }
    // The edit could not be stored: the window stays, with the edit, even
    // when the window that owns it goes.
    event->ignore();
    if (parentWidget()) {
        setParent(nullptr, windowFlags());
        show();
    }
}

} // namespace zorvatel::notes
