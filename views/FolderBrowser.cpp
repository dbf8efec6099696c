/*
 * Asks for a folder with Qt's directory chooser, unless an installed hook answers in its place.
 */
#include "views/FolderBrowser.h"

#include <QFileDialog>

namespace {

// Built on first use, so a hook can be set even during static initialisation.
FolderBrowserHook& Hook()
{
    static FolderBrowserHook hook;
    return hook;
}

} // namespace

FolderBrowserHook SetFolderBrowserHook(FolderBrowserHook hook)
{
    FolderBrowserHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

std::string BrowseForFolder(QWidget* owner, const std::string& title)
{
    if (Hook())
        return Hook()(title);
    const QString folder =
        QFileDialog::getExistingDirectory(owner, QString::fromStdString(title), QString(), QFileDialog::ShowDirsOnly);
    return folder.toStdString();
}
