#pragma once

#include <QPushButton>

namespace zorvatel::widgets {

// The program's push button: caption in the button-text colour on the
// button face, turning to the highlight colour while the mouse is over it.
// A picture button shows only its picture.
class ArButton : public QPushButton
{
    Q_OBJECT

public:
    explicit ArButton(const QString &caption, QWidget *parent = nullptr);
    explicit ArButton(const QIcon &picture, QWidget *parent = nullptr);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void setHot(bool hot);
};

} // namespace zorvatel::widgets
