#pragma once

#include "database/EditedText.h"
#include "database/RecordSet.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zorvatel::widgets {

// Text boxes bound to columns of a record set: they show the current row,
// and hand what the user has edited back to the record set when it leaves
// the row. A box the user has not changed hands back the row's own value,
// character for character; an edited one hands back the stored value with
// only the changed part replaced.
class BoundBoxes : public QObject, public database::RowEditor
{
    Q_OBJECT

public:
    explicit BoundBoxes(database::RecordSet *records, QObject *parent = nullptr);
    ~BoundBoxes() override;

    void bind(QLineEdit *box, const QString &column);
    void bind(QPlainTextEdit *box, const QString &column);

    QList<database::FieldValue> shownValues() const override;
    void valuesStored() override;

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
    void follow(const QObject *widget, int position, int removed, int added);
    void showCurrentRow();

    QPointer<database::RecordSet> m_records;
    QList<Box> m_boxes;
    bool m_showing = false;
};

// A record set that belongs to a window opens when the window is first
// shown (the window has set it up by then) and stores its pending edits
// when the window closes.
void openWithWindow(database::RecordSet *records, QWidget *window);

} // namespace zorvatel::widgets
