#pragma once

#include "app/WindowKind.h"

#include <QStringList>
#include <QtGlobal>

namespace zorvatel::testing {

// Tests speak of windows by the names the design gives them.
inline app::WindowKind kindNamed(const QString &name)
{
    for (const app::WindowKind kind : app::allWindowKinds()) {
        if (app::windowName(kind) == name)
            return kind;
    }
    qFatal("no window is named %s", qPrintable(name));
}

inline QStringList namesOf(const QList<app::WindowKind> &kinds)
{
    QStringList names;
    for (const app::WindowKind kind : kinds)
        names.append(app::windowName(kind));
    names.sort();
    return names;
}

} // namespace zorvatel::testing
