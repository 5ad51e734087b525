#include "platform/FolderChooser.h"

#include <QFileDialog>

namespace zorvatel::platform {

QString QtFolderChooser::chooseFolder(QWidget *parent, const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

} // namespace zorvatel::platform
