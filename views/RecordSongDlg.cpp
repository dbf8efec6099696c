/*
 * Extends Qt's save dialog with a capture format, a recording source and a start option. The
 * public members carry the choices: LoadSettings reads the format and source from the profile,
 * OnInitDialog shows them, accept() takes them back and SaveSettings writes them. LoadSettings
 * must therefore come before DoModal, and SaveSettings after it. The capture and card pointers are
 * borrowed and may be null.
 */
#include "views/RecordSongDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>

#include "app/MessageBox.h"
#include "audio/CaptureFormatList.h"
#include "audio/SoundCapture.h"
#include "audio/SoundCard.h"
#include "platform/win/ProfileStore.h"

namespace {

constexpr const char* kSection = ProfileStore::SettingsSection;

// Lets the capture code fill a combo box through its list interface. The format's table index
// travels as item data, because a row's position need not equal that index.
class FormatComboList : public CCaptureFormatList {
public:
    explicit FormatComboList(QComboBox* combo) : m_combo(combo) {}
    void ResetContent() override { m_combo->clear(); }
    void AddFormat(const std::string& text, int tableIndex) override
    {
        m_combo->addItem(QString::fromStdString(text), tableIndex);
    }

private:
    QComboBox* m_combo;
};

} // namespace

CRecordSongDlg::CRecordSongDlg(QWidget* parent, const std::string& defaultName, CSoundCapture* capture, CSoundCard* card)
    : QFileDialog(parent), m_capture(capture), m_card(card), m_defaultName(defaultName),
      m_formatCombo(new QComboBox(this)), m_sourceCombo(new QComboBox(this)),
      m_startCheck(new QCheckBox(tr("Start immediately"), this))
{
    // Our own dialog, not the desktop's: the recording choices sit inside it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    // Added to a name typed without an extension: "take1" becomes "take1.wav".
    setDefaultSuffix("wav");
    setNameFilter(tr("Wave Files (*.wav)"));
    setWindowTitle(tr("Record"));
    m_formatCombo->setObjectName("format");
    m_sourceCombo->setObjectName("source");
    m_startCheck->setObjectName("startImmediately");

    // Only Qt's own dialog has a layout to extend, so the native one must be switched off before
    // this. The new rows go below the last existing one.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int row = grid->rowCount();
        auto* formatLabel = new QLabel(tr("Format"), this);
        formatLabel->setBuddy(m_formatCombo);
        auto* sourceLabel = new QLabel(tr("Source"), this);
        sourceLabel->setBuddy(m_sourceCombo);
        grid->addWidget(formatLabel, row, 0);
        grid->addWidget(m_formatCombo, row, 1);
        grid->addWidget(sourceLabel, row + 1, 0);
        grid->addWidget(m_sourceCombo, row + 1, 1);
        grid->addWidget(m_startCheck, row + 2, 1);
    }
}

void CRecordSongDlg::LoadSettings(const ProfileStore& profile)
{
    m_format = profile.GetProfileInt(kSection, "RECORDFORMAT", 0);
    m_source = profile.GetProfileInt(kSection, "RECORDSOURCE", 0);
    m_recordDir = profile.GetProfileString(kSection, "RECORDDIR", "");
}

void CRecordSongDlg::SaveSettings(ProfileStore& profile) const
{
    ProfileStore::Batch batch(profile);
    profile.WriteProfileInt(kSection, "RECORDFORMAT", m_format);
    profile.WriteProfileInt(kSection, "RECORDSOURCE", m_source);
    // Saves the folder the dialog shows now, not the one loaded into m_recordDir.
    profile.WriteProfileString(kSection, "RECORDDIR", directory().absolutePath().toStdString());
}

void CRecordSongDlg::OnInitDialog()
{
    // The folder the last recording went to; the process's own folder is left alone.
    if (!m_recordDir.empty() && QDir(QString::fromStdString(m_recordDir)).exists())
        setDirectory(QString::fromStdString(m_recordDir));
    // Selected after the folder is set, so that a bare file name refers to that folder.
    if (!m_defaultName.empty())
        selectFile(QString::fromStdString(m_defaultName));

    // The dialog still opens when no format can be probed; the lists and the start box are then
    // left as they are.
    if (!m_capture || !m_capture->ProbeFormats())
        return;
    FormatComboList formats(m_formatCombo);
    if (!CSoundCapture::FillFormatCombo(&formats, m_capture->GetAcceptedFormats()))
        return;
    // Selects by table index, not row: with rows holding 2, 7 and 9, a saved 7 selects row 1. A
    // format not offered gives -1, no selection.
    m_formatCombo->setCurrentIndex(m_formatCombo->findData(m_format));

    m_sourceCombo->clear();
    const int sources = m_card ? m_card->GetRecordSourceCount() : 0;
    for (int i = 0; i < sources; ++i)
        m_sourceCombo->addItem(QString::fromStdString(m_card->GetRecordSourceName(i)));
    // std::clamp needs a non-empty range, hence the test. With three sources a saved 5 becomes 2.
    if (sources > 0) {
        m_source = std::clamp(m_source, 0, sources - 1);
        m_sourceCombo->setCurrentIndex(m_source);
    }
    m_startCheck->setChecked(m_startImmediately != 0);
}

int CRecordSongDlg::DoModal()
{
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CRecordSongDlg::accept()
{
    // With no row selected the saved format is kept, while a missing source becomes 0 below.
    if (m_formatCombo->currentIndex() >= 0)
        m_format = m_formatCombo->currentData().toInt();
    m_source = std::max(0, m_sourceCombo->currentIndex());
    m_startImmediately = m_startCheck->isChecked() ? 1 : 0;
    QFileDialog::accept();
}

std::string CRecordSongDlg::GetPathName() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : files.front().toStdString();
}
