#pragma once

#include <QString>

class QWidget;

namespace zorvatel::platform {

// The one way the program asks the user for a folder.
class FolderChooser
{
public:
    virtual ~FolderChooser() = default;
    // The folder chosen, starting from `start`; empty when the user cancels.
    virtual QString chooseFolder(QWidget *parent, const QString &title, const QString &start) = 0;
};

// The desktop's own folder dialog.
class QtFolderChooser final : public FolderChooser
{
public:
    QString chooseFolder(QWidget *parent, const QString &title, const QString &start) override;
};

} // namespace zorvatel::platform
