#include "notes/NotesWindow.h"

#include "database/EditableRecordSet.h"
#include "notes/NotesTexts.h"
#include "notesdata/NotesSchema.h"
#include "platform/Twips.h"
#include "widgets/ArButton.h"
#include "widgets/BoundBoxes.h"
#include "widgets/DataModels.h"
#include "widgets/WindowKit.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

// The notes window's controls, as designed.

namespace zorvatel::notes {

using Schema = notesdata::NotesSchema;

void NotesWindow::buildControls(const platform::Twips &twips)
{
    const auto label = [&](const char *name, const QString &text, double left, double top, double width) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        twips.place(l, left, top, width, 195);
        widgets::fitToText(l);
        return l;
    };

    QLabel *jumpLabel = label("Label1", texts::jumpLabel, 1680, 240, 1425);
    m_jump = new QComboBox(this);
    m_jump->setObjectName(QStringLiteral("DBCombo1"));
    m_jump->setEditable(true);
    m_jump->setInsertPolicy(QComboBox::NoInsert);
    m_jump->setCompleter(nullptr);
    // The box keeps its designed width: measuring every note's name for it
    // would cost a moment per thousand notes.
    m_jump->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_jump->setAccessibleName(texts::jumpList);
    m_entries = new widgets::DataListModel(this);
    m_entries->setSource(m_notes, QString(Schema::name), QString(Schema::id));
    m_jump->setModel(m_entries);
    m_jump->setCurrentIndex(-1);
    m_jump->setEditText(texts::jumpPrompt);
    twips.place(m_jump, 1680, 600, 3375, 315);
    jumpLabel->setBuddy(m_jump);
    // The list follows the notes; what its field shows stays.
    connect(m_jump->lineEdit(), &QLineEdit::textEdited, this, [this](const QString &text) { m_jumpText = text; });
    connect(m_entries, &QAbstractItemModel::modelReset, this, &NotesWindow::keepJumpText);
    connect(m_jump, &QComboBox::activated, this, &NotesWindow::jumpTo);
    // The list is whole before the user picks from it.
    m_jump->installEventFilter(this);
    m_jump->lineEdit()->installEventFilter(this);

    QLabel *nameLabel = label("Label2", texts::nameLabel, 1680, 1320, 1230);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("Text1"));
    m_name->setAccessibleName(texts::nameLabel);
    twips.place(m_name, 120, 1680, 4935, 285);
    nameLabel->setBuddy(m_name);

    QLabel *textLabel = label("Label3", texts::textLabel, 1680, 2160, 1080);
    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("Text2"));
    m_text->setAccessibleName(texts::textLabel);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setTabChangesFocus(true);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    twips.place(m_text, 120, 2520, 4935, 2295);
    textLabel->setBuddy(m_text);

    m_boxes->bind(m_name, QString(Schema::name));
    m_boxes->bind(m_text, QString(Schema::text));

    const auto button = [&](const char *name, const QString &text, double left, double width,
                            void (NotesWindow::*command)()) {
        auto *b = new widgets::ArButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        twips.place(b, left, 5040, width, 375);
        connect(b, &QPushButton::clicked, this, command);
        return b;
    };
    QPushButton *addButton = button("ARButton1", texts::addButton, 120, 1095, &NotesWindow::add);
    QPushButton *removeButton = button("ARButton2", texts::removeButton, 1320, 1095, &NotesWindow::remove);
    QPushButton *previousButton = button("ARButton3", texts::previousButton, 2640, 495, &NotesWindow::previous);
    previousButton->setToolTip(texts::previousTip);
    previousButton->setAccessibleName(previousButton->toolTip());
    QPushButton *nextButton = button("ARButton4", texts::nextButton, 3240, 495, &NotesWindow::next);
    nextButton->setToolTip(texts::nextTip);
    nextButton->setAccessibleName(nextButton->toolTip());
    QPushButton *dateButton = button("ARButton5", texts::dateButton, 3960, 1095, &NotesWindow::stampDate);

    auto *print = new widgets::ArButton(QIcon(QStringLiteral(":/zorvatel/printer.png")), this);
    print->setObjectName(QStringLiteral("ARButton6"));
    print->setToolTip(texts::printTip);
    print->setAccessibleName(print->toolTip());
    twips.place(print, 4440, 0, 615, 495);
    print->setIconSize(QSize(24, 23));
    connect(print, &QPushButton::clicked, this, &NotesWindow::tisk);

    QWidget::setTabOrder(m_jump, m_name);
    QWidget::setTabOrder(m_name, m_text);
    QWidget::setTabOrder(m_text, addButton);
    QWidget::setTabOrder(addButton, removeButton);
    QWidget::setTabOrder(removeButton, previousButton);
    QWidget::setTabOrder(previousButton, nextButton);
    QWidget::setTabOrder(nextButton, dateButton);
    QWidget::setTabOrder(dateButton, print);
    m_editing = {addButton, removeButton, dateButton};
}

} // namespace zorvatel::notes
