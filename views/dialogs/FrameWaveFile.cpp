/*
 * Writes the frame at a media's pause position to a WAV file in three steps: propose a name, ask
 * the user, let the deck write. The deck is looked up only after the answer, as the question can
 * stay open for long.
 */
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
    // The proposal is then empty, but SaveFrameWithDialog still asks.
    if (!media)
        return {};
    std::string path = media->GetPath();
    const std::filesystem::path p(path);
    // extension() includes the dot, so "song.mp3" loses four characters and leaves "song".
    if (p.has_extension())
        path.resize(path.size() - p.extension().string().size());
    std::string digits;
    // Only digits are kept: 00:01:02.34 becomes 00010234, and "song" is proposed as
    // "song00010234".
    for (char c : CTimeEdit(media->GetPausePosition()).GetHundredthsText())
        if (c >= '0' && c <= '9')
            digits += c;
    // Hours past 99 would make the figure longer than hhmmssxx.
    if (digits.size() > 8)
        digits = digits.substr(digits.size() - 8);
    return path + digits;
}

namespace {

std::string AskFrameWaveFile(QWidget* parent, const std::string& proposed)
{
    QFileDialog dlg(parent, QString(), QString::fromStdString(proposed), QStringLiteral("Wave Files (*.wav)"));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(QStringLiteral("wav"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return {};
    return dlg.selectedFiles().first().toStdString();
}

} // namespace

void SaveFrameWithDialog(QWidget* parent, CMedia* media, const FrameFileAsker& ask,
                         const std::function<CDeckEngine*()>& engineAfter)
{
    const std::string proposed = ProposedFrameFileName(media);
    const std::string chosen = ask ? ask(proposed) : AskFrameWaveFile(parent, proposed);
    CDeckEngine* engine = engineAfter();
    if (chosen.empty() || !engine)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = engine->SaveFrameToWave(chosen);
    // Restored before the message box, which would otherwise appear under the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!saved)
        ShowMessageBox("The frame could not be saved as \"" + chosen + "\".", MB_OK | MB_ICONEXCLAMATION, parent);
}
