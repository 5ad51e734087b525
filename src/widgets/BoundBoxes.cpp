#include "widgets/BoundBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextDocument>

#include <limits>

namespace zorvatel::widgets {

BoundBoxes::BoundBoxes(database::RecordSet *records, QObject *parent)
    : QObject(parent)
    , m_records(records)
    , m_editable(qobject_cast<database::EditableRecordSet *>(records))
{
    connect(records, &database::RecordSet::currentRowChanged, this, &BoundBoxes::showCurrentRow);
    if (m_editable)
        connect(m_editable, &database::EditableRecordSet::editsStored, this, &BoundBoxes::editsStored);
}

void BoundBoxes::bind(QLineEdit *box, const QString &column)
{
    // A long value is not cut to the box's usual limit.
    box->setMaxLength(std::numeric_limits<int>::max());
    connect(box, &QLineEdit::textChanged, this, [this, box] { markEdited(box); });
    add({box,
         column,
         database::EditedText::Lines::Single,
         [box] { return box->text(); },
         [box](const QString &text) {
             box->setText(text);
             box->setCursorPosition(0); // long values show their beginning
         },
         {},
         false});
}

void BoundBoxes::bind(QPlainTextEdit *box, const QString &column)
{
    // The document's raw text: its plain-text export would turn
    // non-breaking spaces and line separators into other characters. Each
    // edit is followed as the document reports it, so that what the user
    // took out is what goes, even where the text around it repeats.
    connect(box->document(), &QTextDocument::contentsChange, this,
            [this, box](int position, int removed, int added) { follow(box, position, removed, added); });
    connect(box, &QPlainTextEdit::textChanged, this, [this, box] { markEdited(box); });
    add({box,
         column,
         database::EditedText::Lines::Multi,
         [box] { return box->document()->toRawText(); },
         [box](const QString &text) { box->setPlainText(text); },
         {},
         false});
}

void BoundBoxes::add(Box box)
{
    show(box, m_records && m_records->isOpen() ? m_records->storedField(box.column) : QByteArray());
    m_boxes.append(std::move(box));
}

void BoundBoxes::show(Box &box, const QByteArray &stored)
{
    const QScopedValueRollback<bool> showing(m_showing, true);
    box.show(database::EditedText::showable(stored, box.lines));
    box.shown = database::EditedText(stored, box.read(), box.lines);
    box.edited = false;
}

void BoundBoxes::follow(const QObject *widget, int position, int removed, int added)
{
    if (m_showing)
        return;
    for (Box &box : m_boxes) {
        if (box.widget == widget) {
            box.shown = box.shown.changed(box.read(), position, removed, added);
            if (box.edited)
                handOver(box);
        }
    }
}

void BoundBoxes::markEdited(const QObject *widget)
{
    if (m_showing)
        return;
    // A multi-line box hands over each edit as it follows it, once it is
    // edited; a line box here, on every change.
    for (Box &box : m_boxes) {
        if (box.widget == widget && (box.lines == database::EditedText::Lines::Single || !box.edited)) {
            box.edited = true;
            handOver(box);
        }
    }
}

void BoundBoxes::handOver(const Box &box)
{
    if (m_editable)
        m_editable->editField(box.column, box.shown.storedFor(box.read()));
}

void BoundBoxes::editsStored()
{
    for (Box &box : m_boxes) {
        if (box.widget && box.edited) {
            const QString shownNow = box.read();
            box.shown = database::EditedText(box.shown.storedFor(shownNow), shownNow, box.lines);
            box.edited = false;
        }
    }
}

void BoundBoxes::showCurrentRow()
{
    for (Box &box : m_boxes) {
        if (box.widget)
            show(box, m_records->storedField(box.column));
    }
}

namespace {

class WindowHook : public QObject
{
public:
    WindowHook(database::RecordSet *records, QWidget *window)
        : QObject(records)
        , m_records(records)
        , m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show && !m_records->isOpen())
                m_records->refresh();
            else if (auto *editable = qobject_cast<database::EditableRecordSet *>(m_records);
                     editable && event->type() == QEvent::Close)
                editable->storePendingEdits();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    database::RecordSet *m_records;
    QObject *m_window;
};

} // namespace

void openWithWindow(database::RecordSet *records, QWidget *window)
{
    new WindowHook(records, window);
}

} // namespace zorvatel::widgets
