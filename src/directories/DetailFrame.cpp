/*
 * Builds the search tab's detail frame of DirectoryWindow: notes and print buttons, one label and
 * line edit per directory field, and the optional dial and web picture buttons. Every widget is
 * placed from design rectangles in twips through placeAt. Each box is recorded in m_boxes under
 * its object name and bound to its column through m_detailBoxes. The copy action is added right
 * after m_fraDetaily is created, since it attaches itself to that frame.
 */
#include "directories/DirectoryWindow.h"

#include "directories/DirectoryLayout.h"
#include "directories/DirectoryTexts.h"
#include "directories/WindowParts.h"
#include "widgets/ArButton.h"
#include "widgets/BoundBoxes.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>

// The detail frame of the search tab: a label and a box a row, the notes
// and print buttons, and the dial and web buttons where the directory has
// them.

namespace zorvatel::directories {

using namespace parts;

void DirectoryWindow::buildDetailFrame(QWidget *page)
{
    using Design = DetailFrameDesign;
    m_fraDetaily = frame(texts::detailFrame, page);
    m_fraDetaily->setObjectName(QStringLiteral("fraDetaily"));
    addCopyAction();

    auto *notes = new widgets::ArButton(texts::notesButton, m_fraDetaily);
    notes->setObjectName(QStringLiteral("ARButton4"));
    placeAt(notes, Design::notesButton);
    connect(notes, &QPushButton::clicked, this, &DirectoryWindow::notesRequested);

    auto *print = new widgets::ArButton(texts::printButton, m_fraDetaily);
    print->setObjectName(QStringLiteral("ARButton2"));
    placeAt(print, Design::printButton);
    connect(print, &QPushButton::clicked, this, &DirectoryWindow::tisk);

    // Rows are laid out by index, so a field's position in m_directory.fields decides where it
    // sits.
    for (int row = 0; row < m_directory.fields.size(); ++row)
        addDetailRow(row);

    if (m_directory.dialButton) {
        auto *dial = pictureButton(":/zorvatel/dial.png", QStringLiteral("ARButton1"), texts::dialButton,
                                   *m_directory.dialButton);
        connect(dial, &QPushButton::clicked, this, &DirectoryWindow::dialRequested);
    }
    if (m_directory.hasWebButton) {
        auto *web =
            pictureButton(":/zorvatel/web.png", QStringLiteral("ARButton5"), texts::webButton, Design::webButton);
        connect(web, &QPushButton::clicked, this, &DirectoryWindow::webAddressRequested);
        // showAsLink returns early on a null box, so a missing web box is harmless here.
        showAsLink(box(FieldRole::Web));
    }
}

void DirectoryWindow::placeAt(QWidget *widget, const QRectF &twips) const
{
    m_twips.place(widget, twips.x(), twips.y(), twips.width(), twips.height());
}

void DirectoryWindow::addCopyAction()
{
    // The shown record for a letter or a contacts program: from the
    // panel's context menu, or by its key anywhere in the window.
    auto *copy = new QAction(texts::copyRecord, this);
    copy->setObjectName(QStringLiteral("actKopirovat"));
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    // WindowShortcut makes the key work from any widget in the window. Adding the action to the
    // frame as well puts it in the frame's context menu, which ActionsContextMenu builds from the
    // frame's actions.
    copy->setShortcutContext(Qt::WindowShortcut);
    connect(copy, &QAction::triggered, this, &DirectoryWindow::copyRecord);
    addAction(copy);
    m_fraDetaily->addAction(copy);
    m_fraDetaily->setContextMenuPolicy(Qt::ActionsContextMenu);
}

void DirectoryWindow::addDetailRow(int row)
{
    const DetailField &field = m_directory.fields.at(row);
    auto *label = new QLabel(field.caption, m_fraDetaily);
    label->setObjectName(field.labelName);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    useWindowFont(label);
    placeAt(label, DetailFrameDesign::label(row, m_directory));

    auto *box = new QLineEdit(m_fraDetaily);
    box->setObjectName(field.boxName);
    useWindowFont(box);
    box->setAccessibleName(accessibleCaption(field.caption));
    // The buddy lets the label's mnemonic move focus to its box.
    label->setBuddy(box);
    placeAt(box, DetailFrameDesign::box(row));
    // Upper rows take the button-text colour for their text, set through the palette so the style
    // keeps it.
    if (DetailFrameDesign::isUpperRow(row)) {
        QPalette pal = box->palette();
        pal.setColor(QPalette::Text, pal.color(QPalette::ButtonText));
        box->setPalette(pal);
    }
    m_boxes.insert(field.boxName, box);
    m_detailBoxes->bind(box, field.column);
}

QPushButton *DirectoryWindow::pictureButton(const char *resource, const QString &name, const QString &does, QPointF at)
{
    auto *button = new widgets::ArButton(picture(resource), m_fraDetaily);
    button->setObjectName(name);
    button->setAccessibleName(does);
    button->setToolTip(does);
    placeAt(button, QRectF(at, DetailFrameDesign::pictureButton));
    // The icon size follows the button's placed size, so this must come after placeAt: a 30-pixel
    // button gets a 20-pixel icon.
    button->setIconSize(button->size() * 2 / 3);
    return button;
}

void DirectoryWindow::showAsLink(QLineEdit *link)
{
    // The web address box reads as a link.
    if (!link)
        return;
    QPalette pal = link->palette();
    pal.setColor(QPalette::Text, QColor(0, 0, 255));
    link->setPalette(pal);
    QFont font = link->font();
    font.setUnderline(true);
    link->setFont(font);
    link->setCursor(Qt::PointingHandCursor);
    // The window becomes this box's event filter, so its eventFilter sees the box's events before
    // the box does.
    link->installEventFilter(this);
}

} // namespace zorvatel::directories
