/*
 * Lets a plug-in slot choose which installed plug-in its effect runs, and opens that plug-in's
 * settings. The choice is stored by name in the working effect; ShowCurrentPlugin derives the
 * selected row and the label from that name, while OnSelect writes it and passes it on to the
 * media effect. The names come from a shared plug-in list, whose background scan reports back
 * through signals connected when the page is first filled.
 */
#include "views/sheets/DxEffectPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStringList>

#include <filesystem>

#include "app/Music.h"
#include "audio/DxEffects.h"
#include "audio/DxPluginList.h"
#include "audio/EffectsCombos.h"
#include "views/effects/FilterPropertyDlg.h"
#include "views/sheets/QtParamControl.h"

namespace {

// The parameter that holds the plug-in's name as text; it must equal a list entry exactly to be
// found again.
constexpr int kPluginParam = 2;

} // namespace

CDxEffectPage::CDxEffectPage(CEffectsSheet* sheet) : CEffectPage(sheet), m_showFilter(ShowFilterPropertyPages)
{
    // A plug-in is heard whole: no mix.
    m_volume->hide();
    m_volumeLabel->hide();
    m_list = new QListWidget(this);
    m_list->setObjectName(QString("list%1").arg(IDC_LIST));
    m_list->setSortingEnabled(true);
    m_current = new QLabel(this);
    m_current->setObjectName(QString("text%1").arg(IDC_CURRENT));
    m_select = new QPushButton(tr("Select"), this);
    m_select->setObjectName(QString("button%1").arg(IDC_SELECT));
    m_initList = new QPushButton(tr("Init List"), this);
    m_initList->setObjectName(QString("button%1").arg(IDC_INIT_LIST));
    m_grid->addWidget(m_list, 2, 0, 1, 3);
    m_grid->addWidget(m_current, 3, 0, 1, 2);
    m_grid->addWidget(m_select, 3, 2);
    m_grid->addWidget(m_initList, 4, 2);
    m_scanStatus = new QLabel(this);
    m_scanStatus->setObjectName("scanStatus");
    m_scanStatus->setWordWrap(true);
    m_grid->addWidget(m_scanStatus, 5, 0, 1, 3);
    m_grid->setRowStretch(2, 1);
    // The base class starts its parameter rows at 3, which the label and the buttons occupy here,
    // so they move below the status text in row 5.
    m_rowsStart = 6;
    connect(m_select, &QPushButton::clicked, this, &CDxEffectPage::OnSelect);
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnSelect(); });
    connect(m_initList, &QPushButton::clicked, this, &CDxEffectPage::OnInitList);
}

bool CDxEffectPage::OnInitDialog()
{
    if (!CEffectPage::OnInitDialog())
        return false;
    // The plug-in list takes the room the parameter rows would.
    m_grid->setRowStretch(m_rowsStart, 0);
    // The order matters: the base has already copied the media effect, whose plug-in name
    // ShowCurrentPlugin looks up among the rows that FillList adds.
    FillList();
    ShowCurrentPlugin();
    FollowScan();
    return true;
}

void CDxEffectPage::FillList()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    // The fill function writes to a parameter control, so the list box is wrapped in one for this
    // call.
    CQtParamControl list(CParamControlFactory::dropDownList, m_list, false);
    FillDxPluginListBox(list);
}

void CDxEffectPage::ShowCurrentPlugin()
{
    // Without an effect, with an empty name or with a plug-in that is not listed, nothing is
    // selected and the label is empty. The working effect still keeps the name it had.
    const QString name = m_effect ? QString::fromStdString(m_effect->GetParamValue(kPluginParam)) : QString();
    const QList<QListWidgetItem*> found = name.isEmpty() ? QList<QListWidgetItem*>{}
                                                         : m_list->findItems(name, Qt::MatchExactly);
    const QSignalBlocker block(m_list);
    if (found.isEmpty()) {
        m_list->setCurrentRow(-1);
        // With -1 here, OnSelect takes whichever row is picked next as a new choice.
        m_chosen = -1;
        m_current->clear();
        return;
    }
    m_list->setCurrentItem(found.front());
    m_chosen = m_list->row(found.front());
    m_current->setText(name);
}

void CDxEffectPage::OnInitList()
{
    // The scan runs in the background; the page follows its progress and fills the list at its end.
    m_list->clear();
    CDxPluginList& plugins = GetDxPluginList();
    plugins.RemoveAll();
    if (!plugins.EnumerateAgain())
        m_scanStatus->setText(tr("The plug-in scanner program cannot be run."));
    FollowScan();
}

void CDxEffectPage::FollowScan()
{
    CDxPluginList& plugins = GetDxPluginList();
    CDxPluginScan& scan = plugins.GetScan();
    // FollowScan runs again on each "Init List"; connecting a second time would run both handlers
    // twice per signal. The connections end with the page, which is their context object.
    if (!m_following) {
        m_following = true;
        connect(&scan, &CDxPluginScan::Progress, this, [this](int done, int total) {
            m_scanStatus->setText(tr("Trying the LADSPA plug-ins as a deck hosts them: %1 of %2 done...").arg(done).arg(total));
        });
        connect(&scan, &CDxPluginScan::Finished, this, [this] {
            if (GetDxPluginList().IsScanning())
                return; // the end of a scan that gave way to a newer one
            // The rows may have changed places, so the selection is looked up again by name once
            // the list is full.
            FillList();
            ShowCurrentPlugin();
            ShowRefusals();
        });
    }
    if (plugins.IsScanning())
        m_scanStatus->setText(tr("Trying the LADSPA plug-ins as a deck hosts them, please wait..."));
    else
        ShowRefusals();
}

void CDxEffectPage::ShowRefusals()
{
    const std::vector<LadspaRefusal>& refused = GetDxPluginList().GetRefusals();
    if (refused.empty()) {
        m_scanStatus->clear();
        return;
    }
    QStringList lines{tr("Left out:")};
    for (const LadspaRefusal& r : refused) {
        // An id of 0 means there is no plug-in name to show, so the library's file name stands in,
        // without its folder.
        const QString what = r.uniqueId ? QString::fromStdString(r.name)
                                        : QString::fromStdString(std::filesystem::path(r.library).filename().string());
        lines << QString("%1: %2").arg(what, QString::fromStdString(r.reason));
    }
    m_scanStatus->setText(lines.join('\n'));
}

void CDxEffectPage::OnSelect()
{
    CEffects* media = GetMediaEffect();
    if (!media || !m_effect)
        return;
    const int row = m_list->currentRow();
    // Only a different row changes the effect. With row 2 running, a double click on row 2 just
    // opens its settings, while one on row 4 stores the new name and updates the media effect
    // first.
    if (row >= 0 && row != m_chosen) {
        m_chosen = row;
        m_effect->SetParamValue(kPluginParam, m_list->item(row)->text().toStdString());
        ShowCurrentPlugin();
        UpdateMediaEffect();
    }
    // The settings belong to the effect in the music's chain and not to the working copy, so this
    // comes after the update. Without a filter nothing opens.
    auto* dx = dynamic_cast<CDxEffects*>(media);
    CMusic* music = GetMusic();
    if (dx && dx->GetFilter() && m_showFilter && music)
        m_showFilter(dx->GetFilter(), this, music->GetTitle());
}

void CDxEffectPage::EnableControls(bool on)
{
    // "Init List" is left out on purpose of this switch: the plug-ins can be listed again while
    // the effect has no position.
    CEffectPage::EnableControls(on);
    m_list->setEnabled(on);
    m_select->setEnabled(on);
}
