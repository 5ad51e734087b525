#pragma once

#include <Qt>

class QLabel;
class QWidget;

namespace zorvatel::widgets {

// The small undecorated windows (logo, splash, pause notice, chooser): no
// border, no title bar, not in the task bar.
constexpr Qt::WindowFlags borderlessWindow = Qt::SplashScreen | Qt::FramelessWindowHint;

void centreOnScreen(QWidget *window);

// A label "sized to its text" keeps at least its designed box and grows to
// show its whole text, away from the side it is aligned to.
void fitToText(QLabel *label);

} // namespace zorvatel::widgets
