#include "platform/ProcessControl.h"

#include <QCoreApplication>

namespace zorvatel::platform {

void QtProcessControl::endProcess()
{
    // Leaves the event loop; main() returns without running any window's
    // closing steps.
    QCoreApplication::exit(0);
}

} // namespace zorvatel::platform
