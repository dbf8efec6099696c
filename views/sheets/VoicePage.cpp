/*
 * Edits a media's announcement settings by copying the members into the widgets in OnInitDialog()
 * and back in OnOK().
 */
#include "views/sheets/VoicePage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>

#include <climits>

#include "app/Settings.h"
#include "views/sheets/SpinEdit.h"

CVoicePage::CVoicePage(CMediaPropertySheet* sheet) : CSheetPage(sheet, IDD, tr("Voice"))
{
    m_speakCheck = new QCheckBox(tr("voice"), this);
    m_speakCheck->setObjectName(QString("check%1").arg(IDC_SPEAK));
    m_voiceEdit = new SpinEdit(this, IDC_VOICE, IDC_VOICE_SPIN);
    m_messageEdit = new QPlainTextEdit(this);
    m_messageEdit->setObjectName(QString("edit%1").arg(IDC_MESSAGE));
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_speakCheck, 0, 0);
    grid->addWidget(new QLabel(tr("Voice"), this), 0, 1, Qt::AlignRight);
    grid->addWidget(m_voiceEdit, 0, 2);
    grid->addWidget(m_messageEdit, 1, 0, 1, 3);
    grid->setColumnStretch(1, 1);
}

void CVoicePage::OnInitDialog()
{
    m_speakCheck->setChecked(m_speak != 0);
    // This range is set on the edit alone; OnOK() hands Exchange the whole int range, so these
    // limits are not the ones it checks on the way back.
    m_voiceEdit->SetRange(1, kMaxVoices);
    m_voiceEdit->SetValue(m_voice);
    m_messageEdit->setPlainText(QString::fromStdString(m_message));
}

bool CVoicePage::OnOK()
{
    // Any number passes; the sheet keeps the media's voice for one outside 1..3.
    int voice = m_voice;
    // The one step that can fail comes before the first member is written, so a refused page keeps
    // its old voice, switch and text together.
    if (!m_voiceEdit->Exchange(voice, INT_MIN, INT_MAX))
        return false;
    m_voice = voice;
    m_speak = m_speakCheck->isChecked() ? 1 : 0;
    m_message = m_messageEdit->toPlainText().toStdString();
    return true;
}
