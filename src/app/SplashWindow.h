#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace zorvatel::app {

// The splash window: the product's name and slogan, which blinks, with a
// start button and an exit button.
class SplashWindow : public QWidget
{
    Q_OBJECT

public:
    explicit SplashWindow(QWidget *parent = nullptr);

    QLabel *slogan() const { return m_slogan; }
    QTimer *timer() const { return m_timer; }

Q_SIGNALS:
    void startClicked();
    void exitClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QLabel *m_slogan = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace zorvatel::app
