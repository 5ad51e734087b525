#pragma once

#include <QWidget>

namespace zorvatel::app {

// "Čekejte prosím," — on the screen while a directory window loads.
class PauseWindow : public QWidget
{
    Q_OBJECT

public:
    explicit PauseWindow(QWidget *parent = nullptr);
};

} // namespace zorvatel::app
