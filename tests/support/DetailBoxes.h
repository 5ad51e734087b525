#pragma once

#include <QLineEdit>
#include <QString>
#include <QWidget>

namespace zorvatel::testing {

// A directory window's detail box by the name the design gives it
// (txtNazev … Text2), as a screen reader's user would find it by its label.
inline QLineEdit *boxNamed(const QWidget *window, const QString &name)
{
    return window->findChild<QLineEdit *>(name);
}

} // namespace zorvatel::testing
