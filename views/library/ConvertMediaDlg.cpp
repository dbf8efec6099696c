/*
 * Collects the settings for a media conversion and converts nothing itself. The constructor
 * proposes a folder and defaults in the controls; accept() checks the folder and only then copies
 * the controls into the public members. A refused OK therefore keeps the dialog open with the
 * members unchanged. The bit rate table links the combo and the result through its index.
 */
#include "views/library/ConvertMediaDlg.h"

#include "app/MessageBox.h"
#include "views/FolderBrowser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// In kbit/s. The combo is filled in this order, so a change here moves the indexes that
// kDefaultIndex and BitRateOfIndex rely on.
constexpr int kBitRates[CConvertMediaDlg::kBitRateCount] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
constexpr int kDefaultIndex = 8; // 128 kbit/s

} // namespace

int CConvertMediaDlg::BitRateOfIndex(int index)
{
    // A combo with nothing chosen has index -1, which gives 128 here instead of reading outside
    // the table.
    return index >= 0 && index < kBitRateCount ? kBitRates[index] : 128;
}

std::string CConvertMediaDlg::DefaultFolder()
{
    // A drive root is no place for converted files: the music folder, else home.
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    // Qt can name a music folder that has not been created, and accept() would refuse it, so its
    // existence is tested.
    if (!music.isEmpty() && QFileInfo(music).isDir())
        return music.toStdString();
    return QDir::homePath().toStdString();
}

CConvertMediaDlg::CConvertMediaDlg(QWidget* parent)
    : QDialog(parent)
    , m_folder(DefaultFolder())
{
    setObjectName(QStringLiteral("227"));
    setWindowTitle(QStringLiteral("Convert Media"));

    m_folderEdit = new QLineEdit(QString::fromStdString(m_folder), this);
    m_folderEdit->setObjectName(QString::number(IDC_FOLDER));
    auto* select = new QPushButton(QStringLiteral("Select"), this);
    select->setObjectName(QString::number(IDC_SELECT));
    connect(select, &QPushButton::clicked, this, &CConvertMediaDlg::OnSelect);

    m_waveRadio = new QRadioButton(QStringLiteral("Wave"), this);
    m_waveRadio->setObjectName(QString::number(IDC_WAVE));
    m_waveRadio->setChecked(true);
    m_mp3Radio = new QRadioButton(QStringLiteral("Mp3"), this);
    m_mp3Radio->setObjectName(QString::number(IDC_MP3));
    m_bitRateCombo = new QComboBox(this);
    m_bitRateCombo->setObjectName(QString::number(IDC_BITRATE));
    for (int rate : kBitRates)
        m_bitRateCombo->addItem(QString::number(rate));
    m_bitRateCombo->setCurrentIndex(kDefaultIndex);
    m_direct = new QCheckBox(QStringLiteral("Direct Mode"), this);
    m_direct->setObjectName(QString::number(IDC_DIRECT));
    m_direct->setChecked(true);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folderEdit, 1);
    folderRow->addWidget(select);
    auto* format = new QGroupBox(this);
    auto* formatGrid = new QGridLayout(format);
    // The layout makes the group box the parent of both radio buttons; sharing a parent is what
    // makes them exclude each other.
    formatGrid->addWidget(m_waveRadio, 0, 0);
    formatGrid->addWidget(m_mp3Radio, 1, 0);
    formatGrid->addWidget(m_bitRateCombo, 1, 1);
    formatGrid->addWidget(new QLabel(QStringLiteral("kbit/s"), format), 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CConvertMediaDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CConvertMediaDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(folderRow);
    layout->addWidget(format);
    layout->addWidget(m_direct);
    layout->addWidget(buttons);
}

void CConvertMediaDlg::OnSelect()
{
    // Cancelling the chooser empties the folder, as the dialog always did.
    m_folderEdit->setText(QString::fromStdString(BrowseForFolder(this)));
}

void CConvertMediaDlg::accept()
{
    // An empty name would write beside the program's working folder: ask for a real one.
    const QString folder = m_folderEdit->text().trimmed();
    // Checked again at OK because the text can be typed freely and Select may have left it empty.
    // The folder is not created here.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        ShowMessageBox("Choose an existing folder for the converted files.\n" + folder.toStdString(),
                       MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_folder = folder.toStdString();
    m_mp3 = m_mp3Radio->isChecked() ? 1 : 0;
    // Stored for Wave as well, since the combo stays enabled; m_mp3 tells which format was chosen.
    m_bitRate = BitRateOfIndex(m_bitRateCombo->currentIndex());
    m_directMode = m_direct->isChecked() ? 1 : 0;
    QDialog::accept();
}
