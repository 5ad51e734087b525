#pragma once

// The shell over the test doubles, for the tests of the app layer: made
// for a test, and at its end every window closed the way the program
// closes them (owned windows with their owners) and let go.

#include "TestSupport.h"
#include "app/Shell.h"

#include <QCoreApplication>
#include <QEvent>

namespace zorvatel::testing {

struct ShellFixture
{
    explicit ShellFixture(const QString &applicationFolder)
        : services(applicationFolder)
        , shell(services.services)
    {
    }
    ~ShellFixture()
    {
        const QList<app::WindowKind> open = shell.windows().openWindows();
        for (const app::WindowKind kind : open)
            shell.windows().close(kind);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    Q_DISABLE_COPY_MOVE(ShellFixture)

    TestServices services;
    app::Shell shell;
};

} // namespace zorvatel::testing
