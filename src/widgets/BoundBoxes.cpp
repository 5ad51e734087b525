#include "widgets/BoundBoxes.h"

#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>

namespace zorvatel::widgets {

BoundBoxes::BoundBoxes(store::RecordSet *records, QObject *parent)
    : QObject(parent)
    , m_records(records)
{
    records->addEditor(this);
    connect(records, &store::RecordSet::currentRowChanged, this, &BoundBoxes::showCurrentRow);
}

BoundBoxes::~BoundBoxes()
{
    if (m_records)
        m_records->removeEditor(this);
}

void BoundBoxes::bind(QLineEdit *box, const QString &column)
{
    add({box, column, [box] { return box->text(); },
         [box](const QString &text) {
             box->setText(text);
             box->setCursorPosition(0); // long values show their beginning
         }});
}

void BoundBoxes::bind(QPlainTextEdit *box, const QString &column)
{
    // Texts keep their lines apart with CR LF, as the notes files always
    // have; the box shows each as a line break.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r"));
    add({box, column, [box] { return box->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")); },
         [box](const QString &text) { box->setPlainText(QString(text).replace(lineBreak, QStringLiteral("\n"))); }});
}

void BoundBoxes::add(Box box)
{
    if (m_records && m_records->isOpen())
        box.show(m_records->field(box.column));
    m_boxes.append(std::move(box));
}

QList<store::FieldValue> BoundBoxes::shownValues() const
{
    QList<store::FieldValue> values;
    for (const Box &box : m_boxes) {
        if (box.widget)
            values.append({box.column, box.read()});
    }
    return values;
}

void BoundBoxes::showCurrentRow()
{
    for (const Box &box : std::as_const(m_boxes)) {
        if (box.widget)
            box.show(m_records->field(box.column));
    }
}

namespace {

class WindowHook : public QObject
{
public:
    WindowHook(store::RecordSet *records, QWidget *window)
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
            else if (event->type() == QEvent::Close)
                m_records->storePendingEdits();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    store::RecordSet *m_records;
    QObject *m_window;
};

} // namespace

void openWithWindow(store::RecordSet *records, QWidget *window)
{
    new WindowHook(records, window);
}

} // namespace zorvatel::widgets
