#pragma once

#include "store/RecordSet.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace zorvatel::widgets {

// Text boxes bound to columns of a record set: they show the current row,
// and hand what they show back to the record set when it leaves the row.
class BoundBoxes : public QObject, public store::RowEditor
{
    Q_OBJECT

public:
    explicit BoundBoxes(store::RecordSet *records, QObject *parent = nullptr);
    ~BoundBoxes() override;

    void bind(QLineEdit *box, const QString &column);
    void bind(QPlainTextEdit *box, const QString &column);

    QList<store::FieldValue> shownValues() const override;

private:
    struct Box
    {
        QPointer<QWidget> widget;
        QString column;
        std::function<QString()> read;
        std::function<void(const QString &)> show;
    };

    void add(Box box);
    void showCurrentRow();

    QPointer<store::RecordSet> m_records;
    QList<Box> m_boxes;
};

// A record set that belongs to a window opens when the window is first
// shown (the window has set it up by then) and stores its pending edits
// when the window closes.
void openWithWindow(store::RecordSet *records, QWidget *window);

} // namespace zorvatel::widgets
