#include "TestSupport.h"

namespace zorvatel::testing {

platform::MessageAnswer FakeMessageBoxes::show(QWidget *, const platform::Message &message)
{
    shown.append(message);
    return answers.isEmpty() ? platform::MessageAnswer::Ok : answers.takeFirst();
}

TestServices::TestServices(const QString &applicationFolder)
{
    services.applicationFolder = applicationFolder;
    services.messageBoxes = &messageBoxes;
    services.beeper = &beeper;
    services.helpFile = &helpFile;
    services.process = &process;
}

} // namespace zorvatel::testing
