#include "views/FolderBrowser.h"

#include <QFileDialog>

std::string BrowseForFolder(QWidget* owner)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, QString(), QString(), QFileDialog::ShowDirsOnly);
    return folder.toStdString();
}
