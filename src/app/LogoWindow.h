#pragma once

#include <QWidget>

class QTimer;

namespace zorvatel::app {

// The company logo on a white, undecorated window with a one-second timer:
// the logo window at start and the closing logo window at the end are this
// class with different sizes and closing states.
class LogoWindow : public QWidget
{
    Q_OBJECT

public:
    struct Design
    {
        double widthTwips;
        double heightTwips;
        bool hourglass;
        Qt::WindowState closingState;
    };
    static Design logoDesign();      // frmLogo
    static Design terminateDesign(); // frmTerminate

    explicit LogoWindow(const Design &design, QWidget *parent = nullptr);

    QTimer *timer() const { return m_timer; }

Q_SIGNALS:
    void timerFired();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    Design m_design;
    QTimer *m_timer = nullptr;
};

} // namespace zorvatel::app
