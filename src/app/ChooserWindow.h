#pragma once

#include <QWidget>

class QComboBox;

namespace zorvatel::platform {
class Beeper;
}

namespace zorvatel::app {

// The directory chooser: the four carried directories in an editable list,
// with OK and Storno.
class ChooserWindow : public QWidget
{
    Q_OBJECT

public:
    static QString initialText();

    explicit ChooserWindow(platform::Beeper *beeper, QWidget *parent = nullptr);

    // The box's text, picked or typed.
    QString text() const;
    QComboBox *box() const { return m_box; }

Q_SIGNALS:
    void okClicked();
    void cancelClicked();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QComboBox *m_box = nullptr;
};

} // namespace zorvatel::app
