/*
 * Builds the borderless directory chooser, laid out in twips. It holds a frame with a picture, a
 * shadowed product heading, an editable combo box, and OK and Storno buttons whose clicks are
 * passed on as the window's own signals. The box is filled with the four directories' names in the
 * chooser's own order. It is then left with no item selected and the prompt as its text, so text()
 * returns the prompt until the user picks or types something. Closing the window first sets it
 * minimized and then accepts the close.
 */
#include "app/ChooserWindow.h"

#include "app/AppTexts.h"
#include "directories/Catalogue.h"
#include "platform/Beeper.h"
#include "platform/Fonts.h"
#include "platform/Twips.h"
#include "product/Maker.h"
#include "widgets/ArButton.h"
#include "widgets/WindowKit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace zorvatel::app {

namespace {

// The chooser's order, which is not the catalogue's.
const directories::DirectoryId offered[] = {directories::DirectoryId::Ministerstva, directories::DirectoryId::Fu,
                                            directories::DirectoryId::Psc, directories::DirectoryId::Banky};

} // namespace

// The same text that text() returns while the user has neither picked nor typed anything.
QString ChooserWindow::initialText()
{
    return texts::choosePrompt;
}

ChooserWindow::ChooserWindow(platform::Beeper *beeper, QWidget *parent)
    : QWidget(parent, widgets::borderlessWindow)
{
    const platform::Twips twips = platform::Twips::forWidget(nullptr);
    setWindowTitle(texts::chooserTitle);
    // The designed face, as in the other windows: the prompt fits its box.
    setFont(platform::designedFont(platform::msSansSerif(), 8.25));
    resize(twips.toPixels(6150, 5700));

    auto *frame = new QGroupBox(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    twips.place(frame, 120, 120, 5895, 5415);

    widgets::PictureDesign picture;
    picture.name = QStringLiteral("Image1");
    picture.resource = QStringLiteral(":/zorvatel/information.png");
    picture.box = QRectF(480, 480, 480, 480);
    widgets::addPicture(frame, picture, twips);

    widgets::ShadowedHeadingDesign design;
    design.caption = QString::fromUtf8(product::productName);
    design.font = platform::designedFont(platform::msSansSerif(), 24, true);
    design.textAt = {1750, 430};
    design.shadowAt = {1800, 480};
    design.size = {2250, 555};
    design.shadowColour = frame->palette().color(QPalette::Shadow);
    const widgets::ShadowedHeading heading = widgets::addShadowedHeading(frame, design, twips);
    heading.text->setObjectName(QStringLiteral("Label5"));
    heading.shadow->setObjectName(QStringLiteral("Label4"));

    // The box is editable so a name can be typed as well as picked; text() reads whatever stands
    // in it.
    m_box = new QComboBox(frame);
    m_box->setObjectName(QStringLiteral("Combo1"));
    m_box->setEditable(true);
    // NoInsert keeps a typed name from being added to the list when Enter is pressed, so the list
    // always holds exactly the four offered names.
    m_box->setInsertPolicy(QComboBox::NoInsert);
    m_box->setCompleter(nullptr); // what is typed stays as typed: "banky" is not "Banky"
    m_box->setAccessibleName(texts::chooserBox);
    twips.place(m_box, 360, 4680, 2055, 315);

    auto *ok = new widgets::ArButton(texts::okButton, frame);
    ok->setObjectName(QStringLiteral("ARButton2"));
    twips.place(ok, 2520, 4680, 1335, 375);
    // The buttons only forward their clicks as signals; the window itself does nothing with OK or
    // Storno.
    connect(ok, &QPushButton::clicked, this, &ChooserWindow::okClicked);

    auto *cancel = new widgets::ArButton(texts::cancelButton, frame);
    cancel->setObjectName(QStringLiteral("ARButton3"));
    twips.place(cancel, 4080, 4680, 1335, 375);
    connect(cancel, &QPushButton::clicked, this, &ChooserWindow::cancelClicked);

    // Filling the list, each time the chooser is loaded.
    if (beeper)
        beeper->beep();
    // Names come from the catalogue, but in the order given by offered: ministries, tax offices,
    // postal codes, banks.
    for (directories::DirectoryId id : offered)
        m_box->addItem(directories::directory(id).name);
    // Clearing the selection also clears an editable box's text, so the index must be set to -1
    // before the prompt is written in; the other order would leave the box empty.
    m_box->setCurrentIndex(-1);
    m_box->setEditText(initialText());
    m_box->lineEdit()->setCursorPosition(0); // show the text's beginning in the narrow box

    widgets::centreOnScreen(this);
    // Focus goes to the box, so typing at once replaces or edits the prompt.
    m_box->setFocus();
}

// For an editable box this is the line edit's text: a picked name, a typed one as typed, or the
// untouched prompt.
QString ChooserWindow::text() const
{
    return m_box->currentText();
}

void ChooserWindow::closeEvent(QCloseEvent *event)
{
    // The minimized state is set before the close is accepted.
    setWindowState(Qt::WindowMinimized);
    event->accept();
}

} // namespace zorvatel::app
