#pragma once

#include <QDate>
#include <QWidget>

class QLabel;
class QTimer;

namespace zorvatel::platform {
struct Services;
}

namespace zorvatel::help {

// The program's name, maker, version and the directories' data date, a
// blinking slogan, and the maker's contacts as actions.
class AboutWindow : public QWidget
{
    Q_OBJECT

public:
    // `dataDate`: the date of the directories' data; none when unknown.
    AboutWindow(const platform::Services &services, const QDate &dataDate, QWidget *parent = nullptr);

    QLabel *slogan() const { return m_slogan; }
    QTimer *blinkTimer() const { return m_timer; }

Q_SIGNALS:
    // A telephone button: the number to dial, as digits.
    void dialRequested(const QString &number);

public:
    // The width of the window's own dialog frame, in pixels.
    static constexpr int dialogFrame = 3;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWeb();
    void openMail();

    const platform::Services &m_services;
    QLabel *m_slogan = nullptr;
    QLabel *m_webLink = nullptr;
    QLabel *m_mailLink = nullptr;
    QTimer *m_timer = nullptr;
};

} // namespace zorvatel::help
