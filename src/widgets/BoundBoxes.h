#pragma once

#include "database/EditableRecordSet.h"
#include "database/EditedText.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zorvatel::widgets {

// Text boxes bound to columns of a record set: they show the current row,
// and, where the record set is an editable one, hand each edit of a box to
// it as the user makes it: the stored value with only the changed part
// replaced, character for character.
class BoundBoxes : public QObject
{
    Q_OBJECT

public:
    explicit BoundBoxes(database::RecordSet *records, QObject *parent = nullptr);

    void bind(QLineEdit *box, const QString &column);
    void bind(QPlainTextEdit *box, const QString &column);

private:
    struct Box
    {
        QPointer<QWidget> widget;
        QString column;
        database::EditedText::Lines lines;
        // The box's text as it shows it, and how it is given a text.
        std::function<QString()> read;
        std::function<void(const QString &)> show;
        database::EditedText shown;
        bool edited = false;
    };

    void add(Box box);
    void show(Box &box, const QByteArray &stored);
    void markEdited(const QObject *widget);
    // Hands the record set what an edited box holds now.
    void handOver(const Box &box);
    // The edits are stored: each box's text is the stored value now.
    void editsStored();
    void follow(const QObject *widget, int position, int removed, int added);
    void showCurrentRow();

    QPointer<database::RecordSet> m_records;
    QPointer<database::EditableRecordSet> m_editable; // the same, where it writes
    QList<Box> m_boxes;
    bool m_showing = false;
};

// A record set that belongs to a window opens when the window is first
// shown (the window has set it up by then) and stores its pending edits
// when the window closes.
void openWithWindow(database::RecordSet *records, QWidget *window);

} // namespace zorvatel::widgets
