#pragma once

#include <QPushButton>

namespace zorvatel::widgets {

// The program's flat push button: a thin frame on the button face, the
// caption in the button-text colour turning to the highlight colour while
// the mouse is over it. A disabled button keeps the disabled look whatever
// the mouse does. A picture button shows only its picture.
class ArButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ArButton(const QString &caption, QWidget *parent = nullptr);
    explicit ArButton(const QIcon &picture, QWidget *parent = nullptr);

    // Whether the caption shows the hover colour now.
    bool isHot() const { return m_hot; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setHot(bool hot);

    bool m_hot = false;
};

} // namespace zorvatel::widgets
