#include "views/dialogs/FrameWaveFile.h"

#include "app/Media.h"
#include "app/MessageBox.h"
#include "audio/DeckEngine.h"
#include "audio/TimeEdit.h"

#include <QApplication>
#include <QFileDialog>

#include <filesystem>

std::string ProposedFrameFileName(CMedia* media)
{
    if (!media)
        return {};
    std::string path = media->GetPath();
    const std::filesystem::path p(path);
    if (p.has_extension())
        path.resize(path.size() - p.extension().string().size());
    std::string digits;
    for (char c : CTimeEdit(media->GetPausePosition()).GetHundredthsText())
        if (c >= '0' && c <= '9')
            digits += c;
    // Hours past 99 would make the figure longer than hhmmssxx.
    if (digits.size() > 8)
        digits = digits.substr(digits.size() - 8);
    return path + digits;
}

std::string AskFrameWaveFile(QWidget* parent, const std::string& proposed)
{
    QFileDialog dlg(parent, QString(), QString::fromStdString(proposed), QStringLiteral("Wave Files (*.wav)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("wav"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first().toStdString();
}

bool WriteFrameWaveFile(QWidget* parent, CDeckEngine& engine, const std::string& path)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = engine.SaveFrameToWave(path);
    QApplication::restoreOverrideCursor();
    if (!saved)
        ShowMessageBox("The frame could not be saved as \"" + path + "\".", MB_OK | MB_ICONEXCLAMATION, parent);
    return saved;
}
