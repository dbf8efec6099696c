/*
 * Extends Qt's save dialog with a time range and encoding choices, and works out the final file
 * name. DoModal loads the choices from the profile, fills the controls and runs the dialog; on OK,
 * OnFileNameOK copies the controls into the members and writes them to the same profile. Start and
 * end times come from the constructor's caller and are not stored in the profile. GetOutputPath
 * then combines the selected file with the mp3 choice, so it is meant to be read after OK.
 */
#include "views/WriteSongDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <strings.h>

#include "app/MessageBox.h"
#include "platform/win/ProfileStore.h"
#include "res/StringTable.h"

namespace {

constexpr const char* kSection = ProfileStore::SettingsSection;

// A setting outside its list starts at the list's first entry.
int InRange(int value, int high)
{
    // high is the last valid index, not the count: for the three stereo entries it is 2, so a
    // stored 3 gives 0.
    return value >= 0 && value <= high ? value : 0;
}

QComboBox* MakeCombo(QWidget* parent, int id, std::initializer_list<const char*> items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::number(id));
    for (const char* item : items)
        combo->addItem(QString::fromUtf8(item));
    return combo;
}

QCheckBox* MakeCheck(QWidget* parent, int id, const char* text)
{
    auto* check = new QCheckBox(QString::fromUtf8(text), parent);
    check->setObjectName(QString::number(id));
    return check;
}

} // namespace

// The combo rows' positions are the values saved in the profile: "Joint Stereo" is stored as 1.
// Reordering the entries would change what existing settings mean, and adding one needs a higher
// limit in OnInitDialog.
CWriteSongDlg::CWriteSongDlg(QWidget* parent, const std::string& defaultName, const std::string& startText,
                             const std::string& endText)
    : QFileDialog(parent), m_endText(endText), m_startText(startText), m_defaultName(defaultName),
      m_startEdit(new QLineEdit(this)), m_endEdit(new QLineEdit(this)),
      m_monoCheck(MakeCheck(this, IDC_MONO, "Mono")),
      m_cueCheck(MakeCheck(this, IDC_CUE_SHEET, "Generate DAO cue sheet for recording audio CD")),
      m_mp3Check(MakeCheck(this, IDC_MP3, "mp3 encoding")),
      m_encoderCombo(MakeCombo(this, IDC_ENCODER, {"Blade Encoder", "Lame"})),
      m_bitRateCombo(MakeCombo(this, IDC_BIT_RATE, {})),
      m_stereoCombo(MakeCombo(this, IDC_STEREO, {"Stereo", "Joint Stereo", "Dual Channels"})),
      m_qualityCombo(MakeCombo(this, IDC_QUALITY, {"Normal", "Low", "High", "Voice"})),
      m_vbrCombo(MakeCombo(this, IDC_VBR, {"None", "VBR0", "VBR1", "VBR2", "VBR3", "VBR4", "VBR5", "VBR6", "VBR7",
                                           "VBR8", "VBR9"}))
{
    // Our own dialog, not the desktop's: the mix choices sit inside it.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ReadOnly, false);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setNameFilters({tr("All Files (*.wav *.mp3)"), tr("Wave Files (*.wav)"), tr("Mp3 Files (*.mp3)")});
    setWindowTitle(QString::fromStdString(LoadStringResource(IDS_CHOOSE_FILE)));
    m_startEdit->setObjectName(QString::number(IDC_START_TIME));
    m_endEdit->setObjectName(QString::number(IDC_END_TIME));
    // One row per entry of kBitRates in the same order; OnFileNameOK uses the row as an index into
    // that array.
    for (int rate : kBitRates)
        m_bitRateCombo->addItem(QString::number(rate));
    // Kept with the settings, not used by the encoder.
    m_qualityCombo->setVisible(false);
    m_vbrCombo->setVisible(false);

    // Without a grid layout the controls still exist and hold their values, but are not arranged.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid)
        return;
    auto label = [this](const char* text, QWidget* buddy) {
        auto* l = new QLabel(QString::fromUtf8(text), this);
        l->setBuddy(buddy);
        return l;
    };
    // Wide enough for "hh:mm:ss.mmm", no wider.
    const int timeWidth = m_startEdit->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.0000")) + 12;
    m_startEdit->setFixedWidth(timeWidth);
    m_endEdit->setFixedWidth(timeWidth);
    auto* times = new QHBoxLayout;
    times->addWidget(label("Start time ", m_startEdit));
    times->addWidget(m_startEdit);
    times->addWidget(label("End time ", m_endEdit));
    times->addWidget(m_endEdit);
    times->addWidget(m_monoCheck);
    times->addStretch(1);
    auto* encoding = new QHBoxLayout;
    encoding->addWidget(m_mp3Check);
    encoding->addWidget(label("Encoder", m_encoderCombo));
    encoding->addWidget(m_encoderCombo);
    encoding->addWidget(label("Bit Rate", m_bitRateCombo));
    encoding->addWidget(m_bitRateCombo);
    encoding->addWidget(label("Stereo", m_stereoCombo));
    encoding->addWidget(m_stereoCombo);
    encoding->addStretch(1);
    // Read once before anything is added, since each added row raises rowCount(). The three new
    // rows span all columns so that they do not widen the file dialog's own ones.
    const int row = grid->rowCount();
    grid->addLayout(times, row, 0, 1, grid->columnCount());
    grid->addLayout(encoding, row + 1, 0, 1, grid->columnCount());
    grid->addWidget(m_cueCheck, row + 2, 0, 1, grid->columnCount());
}

// Keeps a pointer to the profile, which OnFileNameOK writes to on OK, so the store must outlive
// the dialog's run.
void CWriteSongDlg::LoadSettings(ProfileStore& profile)
{
    m_profile = &profile;
    m_bitRate = profile.GetProfileInt(kSection, "WRTBRATE", 128);
    m_encoder = profile.GetProfileInt(kSection, "WRTENC", 0);
    m_mono = profile.GetProfileInt(kSection, "WRTMONO", 0);
    m_cueSheet = profile.GetProfileInt(kSection, "WRTCUESHEET", 0);
    m_mp3 = profile.GetProfileInt(kSection, "WRTMP3", 0);
    m_stereoMode = profile.GetProfileInt(kSection, "WRTSTEREO", 0);
    m_quality = profile.GetProfileInt(kSection, "WRTQUALITY", 0);
    m_vbr = profile.GetProfileInt(kSection, "WRTVBR", 0);
}

void CWriteSongDlg::SaveSettings(ProfileStore& profile) const
{
    ProfileStore::Batch batch(profile);
    profile.WriteProfileInt(kSection, "WRTBRATE", m_bitRate);
    profile.WriteProfileInt(kSection, "WRTENC", m_encoder);
    profile.WriteProfileInt(kSection, "WRTMONO", m_mono);
    profile.WriteProfileInt(kSection, "WRTCUESHEET", m_cueSheet);
    profile.WriteProfileInt(kSection, "WRTMP3", m_mp3);
    profile.WriteProfileInt(kSection, "WRTSTEREO", m_stereoMode);
    profile.WriteProfileInt(kSection, "WRTQUALITY", m_quality);
    profile.WriteProfileInt(kSection, "WRTVBR", m_vbr);
}

void CWriteSongDlg::OnInitDialog()
{
    // The members must be loaded by now, as the controls are filled from them.
    if (!m_defaultName.empty())
        selectFile(QString::fromStdString(m_defaultName));
    m_startEdit->setText(QString::fromStdString(m_startText));
    m_endEdit->setText(QString::fromStdString(m_endText));
    m_monoCheck->setChecked(m_mono != 0);
    m_cueCheck->setChecked(m_cueSheet != 0);
    m_mp3Check->setChecked(m_mp3 != 0);
    // The first rate whose text begins with the saved one, as a list's search does.
    m_bitRateCombo->setCurrentIndex(m_bitRateCombo->findText(QString::number(m_bitRate), Qt::MatchStartsWith));
    // The limits are the last rows of the lists made in the constructor: 10 for "None" plus VBR0
    // to VBR9. The corrected values go back into the members, so they agree with what is shown.
    m_encoder = InRange(m_encoder, 1);
    m_stereoMode = InRange(m_stereoMode, 2);
    m_quality = InRange(m_quality, 3);
    m_vbr = InRange(m_vbr, 10);
    m_encoderCombo->setCurrentIndex(m_encoder);
    m_stereoCombo->setCurrentIndex(m_stereoMode);
    m_qualityCombo->setCurrentIndex(m_quality);
    m_vbrCombo->setCurrentIndex(m_vbr);
}

// No save is needed after this returns IDOK, because accept() has already written the settings.
int CWriteSongDlg::DoModal(ProfileStore& profile)
{
    LoadSettings(profile);
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// The values are taken first because the base call may close the dialog and return control to the
// caller. If it keeps the dialog open, for example when overwriting is declined, the next OK takes
// them again.
void CWriteSongDlg::accept()
{
    OnFileNameOK();
    QFileDialog::accept();
}

void CWriteSongDlg::OnFileNameOK()
{
    m_startText = m_startEdit->text().toStdString();
    m_endText = m_endEdit->text().toStdString();
    m_mono = m_monoCheck->isChecked() ? 1 : 0;
    m_cueSheet = m_cueCheck->isChecked() ? 1 : 0;
    m_mp3 = m_mp3Check->isChecked() ? 1 : 0;
    // Turns the row back into the rate itself, which is what the profile stores; the other lists
    // store the row.
    if (m_bitRateCombo->currentIndex() >= 0)
        m_bitRate = kBitRates[m_bitRateCombo->currentIndex()];
    // An empty selection is -1 and is stored as 0, the first entry.
    m_encoder = std::max(0, m_encoderCombo->currentIndex());
    m_stereoMode = std::max(0, m_stereoCombo->currentIndex());
    m_quality = std::max(0, m_qualityCombo->currentIndex());
    m_vbr = std::max(0, m_vbrCombo->currentIndex());
    // The pointer is set by LoadSettings; if that never ran, the choices stay in the members only.
    if (m_profile)
        SaveSettings(*m_profile);
}

// Adds a missing extension, and with mp3 on replaces a different one. "song" becomes "song.wav" or
// "song.mp3", and "take.v2.wav" with mp3 becomes "take.v2.mp3", as only the part after the last
// dot changes.
std::string CWriteSongDlg::MakeOutputPath(const std::string& chosen, bool mp3)
{
    // The extension is the file name's: a dot in a folder name or at the start
    // of a hidden name is none.
    const std::string::size_type slash = chosen.find_last_of('/');
    const std::string::size_type nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string::size_type dot = chosen.rfind('.');
    // The dot must lie after the name's first character and have text behind it. In "/a.b/song"
    // the dot is at 2 and the name starts at 5, so there is no extension and the result is
    // "/a.b/song.wav".
    const bool hasExtension = dot != std::string::npos && dot > nameStart && dot + 1 < chosen.size();
    if (!hasExtension) {
        // A name ending in its dot takes the extension after it.
        const std::string base = dot != std::string::npos && dot + 1 == chosen.size() && dot > nameStart
                                     ? chosen.substr(0, dot)
                                     : chosen;
        return base + (mp3 ? ".mp3" : ".wav");
    }
    // Case is ignored, so "song.MP3" stays as typed. Without mp3 an existing extension is left
    // alone.
    if (mp3 && strcasecmp(chosen.c_str() + dot + 1, "mp3") != 0)
        return chosen.substr(0, dot + 1) + "mp3";
    return chosen;
}

// Uses the m_mp3 member, not the check box, so a tick counts only once OK has stored it. No
// selected file gives an empty text.
std::string CWriteSongDlg::GetOutputPath() const
{
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : MakeOutputPath(files.front().toStdString(), m_mp3 != 0);
}
