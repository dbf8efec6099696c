#include "views/sheets/DxEffectPage.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

#include "app/Music.h"
#include "audio/DxEffects.h"
#include "audio/DxPluginList.h"
#include "audio/EffectsCombos.h"
#include "views/effects/FilterPropertyDlg.h"
#include "views/sheets/QtParamControl.h"

namespace {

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
    m_grid->setRowStretch(2, 1);
    m_rowsStart = 5;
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
    FillList();
    ShowCurrentPlugin();
    return true;
}

void CDxEffectPage::FillList()
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    CQtParamControl list(CParamControlFactory::dropDownList, m_list, false);
    FillDxPluginListBox(list);
}

void CDxEffectPage::ShowCurrentPlugin()
{
    const QString name = m_effect ? QString::fromStdString(m_effect->GetParamValue(kPluginParam)) : QString();
    const QList<QListWidgetItem*> found = name.isEmpty() ? QList<QListWidgetItem*>{}
                                                         : m_list->findItems(name, Qt::MatchExactly);
    const QSignalBlocker block(m_list);
    if (found.isEmpty()) {
        m_list->setCurrentRow(-1);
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
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_list->clear();
    m_current->setText(tr("Listing the LADSPA plug-ins, please wait..."));
    m_current->repaint();
    CDxPluginList& plugins = GetDxPluginList();
    plugins.RemoveAll();
    plugins.Enumerate();
    FillList();
    ShowCurrentPlugin();
    QApplication::restoreOverrideCursor();
}

void CDxEffectPage::OnSelect()
{
    CEffects* media = GetMediaEffect();
    if (!media || !m_effect)
        return;
    const int row = m_list->currentRow();
    if (row >= 0 && row != m_chosen) {
        m_chosen = row;
        m_effect->SetParamValue(kPluginParam, m_list->item(row)->text().toStdString());
        ShowCurrentPlugin();
        UpdateMediaEffect();
    }
    auto* dx = dynamic_cast<CDxEffects*>(media);
    CMusic* music = GetMusic();
    if (dx && dx->GetFilter() && m_showFilter && music)
        m_showFilter(dx->GetFilter(), this, music->GetTitle());
}

void CDxEffectPage::EnableControls(bool on)
{
    CEffectPage::EnableControls(on);
    m_list->setEnabled(on);
    m_select->setEnabled(on);
}
