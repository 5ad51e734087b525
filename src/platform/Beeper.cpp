#include "platform/Beeper.h"

#include <QApplication>

namespace zorvatel::platform {

void QtBeeper::beep()
{
    QApplication::beep();
}

} // namespace zorvatel::platform
