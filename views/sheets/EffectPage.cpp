/*
 * Edits one effect kind of a music through a working effect that the page owns. Setup creates that
 * effect, OnInitDialog builds the controls on first activation, and OnSetActive copies the media
 * effect's values in on that and later activations. User changes go to the working effect and,
 * when the music's chain holds an effect of the kind, on to that one, followed by a notice to the
 * document. Position 0 means the effect is not in the chain; choosing another position adds a copy
 * of the working effect.
 */
#include "views/sheets/EffectPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Music.h"
#include "audio/EffectFactory.h"
#include "audio/Effects.h"
#include "audio/EffectsCombos.h"
#include "views/sheets/EffectPresets.h"
#include "views/sheets/EffectsSheet.h"
#include "views/sheets/QtParamControl.h"

namespace {

// The scroll code of a slider moved to a position.
constexpr unsigned kThumbTrack = 5;

} // namespace

CEffectPage::CEffectPage(CEffectsSheet* sheet) : m_sheet(sheet)
{
    m_grid = new QGridLayout(this);
    m_position = new QComboBox(this);
    m_position->setObjectName(QString("combo%1").arg(IDC_POSITION));
    m_on = new QCheckBox(tr("On"), this);
    m_on->setObjectName(QString("check%1").arg(IDC_ON));
    m_volumeLabel = new QLabel(tr("Vol"), this);
    m_volume = new QSlider(Qt::Horizontal, this);
    m_volume->setObjectName(QString("slider%1").arg(IDC_VOLUME));
    m_volume->setTickPosition(QSlider::TicksBelow);
    m_volume->setTickInterval(10);
    m_grid->addWidget(new QLabel(tr("Pos"), this), 0, 0);
    m_grid->addWidget(m_position, 0, 1, Qt::AlignLeft);
    m_grid->addWidget(m_on, 0, 2);
    m_grid->addWidget(m_volumeLabel, 1, 0);
    m_grid->addWidget(m_volume, 1, 1, 1, 2);
    // Row 2 is kept for the preset box that Setup adds for some kinds, so the parameters begin at
    // row 3.
    m_rowsStart = 3;
    m_grid->setColumnStretch(1, 1);

    // This signal also fires when code changes the index, as valueChanged does for the volume
    // slider, so code that sets either widget must block its signals. The check box uses clicked,
    // which setChecked does not emit.
    connect(m_position, &QComboBox::currentIndexChanged, this, [this] { OnPositionChanged(); });
    connect(m_on, &QCheckBox::clicked, this, [this] { OnOnChanged(); });
    connect(m_volume, &QSlider::valueChanged, this, &CEffectPage::OnVolumeChanged);
}

CEffectPage::~CEffectPage()
{
    // The parameters' windows go with the working effect, before the page's children.
    m_effect.reset();
}

bool CEffectPage::Setup(int effectNumber, const QString& caption)
{
    // The page owns the created effect. A null result is kept, and the methods below test for it.
    m_effect.reset(CreateEffect(effectNumber));
    setWindowTitle(caption);
    setObjectName(QString("effectPage%1").arg(effectNumber));
    m_presets = FindEffectPresets(effectNumber);
    // Kinds without a preset table get no box, so m_preset stays null and must be tested before
    // use.
    if (m_presets) {
        m_preset = new QComboBox(this);
        m_preset->setObjectName(QString("combo%1").arg(IDC_PRESET));
        m_grid->addWidget(new QLabel(tr("Preset"), this), 2, 0);
        m_grid->addWidget(m_preset, 2, 1, Qt::AlignLeft);
        connect(m_preset, &QComboBox::activated, this, &CEffectPage::ApplyPreset);
    }
    return m_effect != nullptr;
}

CMusic* CEffectPage::GetMusic() const
{
    return m_sheet ? m_sheet->GetMusic() : nullptr;
}

CEffects* CEffectPage::GetMediaEffect() const
{
    CMusic* music = GetMusic();
    // The effect is looked up by kind on each call and never stored, because a position change can
    // add or remove it at any time.
    return music && m_effect ? music->FindEffect(m_effect->m_typeId) : nullptr;
}

QWidget* CEffectPage::GetParamWidget(int param) const
{
    const auto it = m_controls.find(kParamIdBase + param);
    return it == m_controls.end() ? nullptr : it->second->Widget();
}

bool CEffectPage::OnInitDialog()
{
    if (!m_effect)
        return false;
    if (CMusic* music = GetMusic())
        m_effect->m_owner = music;
    // Set before the steps that can fail, so that the sheet does not build a second set of
    // controls after a failure.
    m_initialised = true;
    // The media effect's values are taken over before the controls are created from the
    // parameters.
    OnSetActive();

    CQtParamControlFactory factory(this, m_grid, m_rowsStart);
    // The hook must be in place before the loop below creates the controls: it records each one
    // under its id and connects it. Sliders report each change of value, check boxes and combos
    // only what the user does.
    factory.made = [this](int id, CQtParamControl* control) {
        m_controls[id] = control;
        QWidget* widget = control->Widget();
        if (auto* slider = qobject_cast<QSlider*>(widget))
            connect(slider, &QSlider::valueChanged, this, [this, id](int position) { OnParamScroll(id, position); });
        else if (auto* check = qobject_cast<QCheckBox*>(widget))
            connect(check, &QCheckBox::clicked, this, [this, id] { OnParamControl(id - kParamIdBase); });
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            connect(combo, &QComboBox::activated, this, [this, id] { OnParamControl(id - kParamIdBase); });
    };
    // The rows start with parameter 2. Parameter 3, for example, is row 1, has id 1003 and lies
    // between 90 and 118 in all three rectangles.
    for (int i = 2; i < m_effect->m_paramCount; ++i) {
        const int row = i - 2;
        const CParamRect label{2, 60 + 30 * row, 102, 88 + 30 * row};
        const CParamRect control{104, 60 + 30 * row, 244, 88 + 30 * row};
        const CParamRect value{252, 60 + 30 * row, 292, 88 + 30 * row};
        if (!m_effect->m_params[i].CreateControls(kParamIdBase + i, factory, label, control, value))
            return false;
    }
    // The row after the last parameter takes the spare height: 6 parameters from row 3 on fill
    // rows 3 to 6, and row 7 stretches.
    m_grid->setRowStretch(m_rowsStart + std::max(0, m_effect->m_paramCount - 2), 1);

    {
        // Unblocked, filling the box would run OnPositionChanged and alter the music's chain just
        // by opening the page.
        const QSignalBlocker block(m_position);
        m_position->clear();
        CQtParamControl combo(CParamControlFactory::dropDownList, m_position, false);
        FillEffectSlotCombo(combo);
        m_position->setCurrentIndex(std::clamp(m_effect->m_slot, 0, 3));
    }
    {
        const QSignalBlocker block(m_volume);
        m_volume->setRange(0, 100);
        m_volume->setValue(m_effect->GetMix());
    }
    if (m_effect->m_slot != 0)
        m_on->setChecked(m_effect->m_enabled.load() != 0);
    else
        EnableControls(false);
    if (m_presets && m_preset) {
        const QSignalBlocker block(m_preset);
        for (const EffectPreset& row : m_presets->rows)
            m_preset->addItem(QString::fromLatin1(row.name));
        // Adding the first item selects it; -1 undoes that, since the current settings need not
        // match a preset.
        m_preset->setCurrentIndex(-1);
    }
    return true;
}

bool CEffectPage::OnSetActive()
{
    if (!m_effect)
        return false;
    CEffects* media = GetMediaEffect();
    if (!media)
        return true; // the page keeps its own settings
    m_effect->CopyFrom(*media);
    m_on->setChecked(m_effect->m_enabled.load() != 0);
    // Without the block, showing the media effect's mix would send it back through OnVolumeChanged
    // as if the user had moved the slider.
    const QSignalBlocker block(m_volume);
    m_volume->setValue(m_effect->GetMix());
    for (int i = 2; i < m_effect->m_paramCount; ++i)
        m_effect->m_params[i].ValueToControl(0);
    return true;
}

void CEffectPage::Notify(bool modified)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    CDeckoraDoc* doc = app ? app->m_pDoc : nullptr;
    CMusic* music = GetMusic();
    if (!doc || !music)
        return;
    if (modified)
        doc->SetModifiedFlag();
    // The effect is looked up again here, because the caller may just have added or removed it.
    doc->NotifyEffectsChanged(nullptr, GetMediaEffect());
}

void CEffectPage::OnPositionChanged()
{
    CMusic* music = GetMusic();
    if (!m_effect || !music)
        return;
    // A box without a selection gives -1, which counts as position 0.
    const int slot = std::max(0, m_position->currentIndex());
    EnableControls(slot != 0);
    CEffects* media = GetMediaEffect();
    if (!media && slot == 0)
        return;
    // The working effect gets its position and switch first, because it is the one AddEffectCopy
    // copies.
    m_effect->m_slot = slot;
    m_effect->m_enabled = m_on->isChecked() ? 1 : 0;
    // With no media effect, position 2 adds a copy there. With one, position 0 removes it and
    // position 3 moves it. After the removal the media pointer must not be used again.
    if (!media)
        music->AddEffectCopy(m_effect.get());
    else if (slot == 0)
        music->RemoveEffect(media);
    else
        media->m_slot = slot;
    music->UpdateEngineEffects();
    Notify(true);
}

void CEffectPage::OnOnChanged()
{
    CEffects* media = GetMediaEffect();
    if (!media)
        return;
    const int on = m_on->isChecked() ? 1 : 0;
    m_effect->m_enabled = on;
    // Through the document, as the strip's switch: recorded, and heard at once.
    CDeckoraApp* app = CDeckoraApp::Get();
    CDeckoraDoc* doc = app ? app->m_pDoc : nullptr;
    if (doc && media->m_slot >= 1)
        doc->SetMediaEffect(GetMusic(), doc->GetMixTime(), media->m_slot - 1, on, 0);
    else
        media->m_enabled = on;
    Notify(false);
}

void CEffectPage::OnVolumeChanged(int position)
{
    CEffects* media = GetMediaEffect();
    if (!media)
        return;
    CQtParamControl slider(CParamControlFactory::slider, m_volume, false);
    const int percent = ScrollMixSlider(m_effect.get(), slider, kThumbTrack, position);
    // A negative result means there is no mix to pass on.
    if (percent < 0)
        return;
    // Through the document, as the strip's effect mix: recorded, and heard at once.
    CDeckoraApp* app = CDeckoraApp::Get();
    CDeckoraDoc* doc = app ? app->m_pDoc : nullptr;
    if (doc && media->m_slot >= 1)
        doc->SetMediaEffectVolume(GetMusic(), doc->GetMixTime(), media->m_slot, percent, 0);
    else
        media->SetMix(percent);
    Notify(false);
}

void CEffectPage::OnParamScroll(int id, int position)
{
    const int param = id - kParamIdBase;
    // Ids carry the parameter number above kParamIdBase, so 1004 is parameter 4. Numbers outside
    // the rows that OnInitDialog made are ignored.
    if (!m_effect || param < 2 || param >= m_effect->m_paramCount)
        return;
    // Without a media effect only the page's own settings move.
    if (m_effect->m_params[param].HandleScroll(kThumbTrack, position) && GetMediaEffect())
        UpdateMediaEffect();
}

void CEffectPage::OnParamControl(int param)
{
    if (!m_effect || param < 2 || param >= m_effect->m_paramCount)
        return;
    CParam& p = m_effect->m_params[param];
    // Parameter values are kept as text, so the control's number is converted before it is stored.
    p.m_value = std::to_string(p.GetControlValue());
    UpdateMediaEffect();
}

void CEffectPage::UpdateMediaEffect()
{
    CEffects* media = GetMediaEffect();
    if (!m_effect || !media)
        return;
    // GetMusic cannot be null here, as the media effect was found through it.
    GetMusic()->ApplyEffectSettings(media, m_effect.get());
    Notify(false);
}

void CEffectPage::ApplyPreset(int row)
{
    if (!m_effect || !m_preset || !m_presets || row < 0 || row >= int(m_presets->rows.size()))
        return;
    const EffectPreset& preset = m_presets->rows[size_t(row)];
    // Each column sets the parameter named at the same place in params, and the shorter list ends
    // the loop. The chorus row 10, 10, 1, 20 goes to parameters 2, 3, 5 and 6; parameter 4 keeps
    // its value.
    for (size_t column = 0; column < preset.values.size() && column < m_presets->params.size(); ++column) {
        const int param = m_presets->params[column];
        if (param < 2 || param >= m_effect->m_paramCount)
            continue;
        CParam& p = m_effect->m_params[param];
        int value = preset.values[column];
        // A stored row may lie outside what the parameter takes: it is held to the range.
        if (p.m_kind == CParam::kindSlider || p.m_kind == CParam::kindTenths || p.m_kind == CParam::kindHundredths)
            value = std::clamp(value, int(p.m_min), int(p.m_max));
        p.m_value = std::to_string(value);
        p.ValueToControl(0);
    }
    // Sent after the last column, so the media effect ends up with the whole row.
    UpdateMediaEffect();
}

void CEffectPage::EnableControls(bool on)
{
    // The position box is not switched: it is the only control here that can bring an effect back
    // from position 0.
    m_on->setEnabled(on);
    m_volume->setEnabled(on);
    if (m_preset)
        m_preset->setEnabled(on);
    if (!m_effect)
        return;
    for (int i = 2; i < m_effect->m_paramCount; ++i)
        m_effect->m_params[i].EnableControls(on);
}

void CEffectPage::OnEffectChanged(unsigned what, CEffects* effect)
{
    // The sheet passes on changes of any effect kind to the page in front, so those of other kinds
    // are dropped here.
    if (!effect || !m_effect || effect->m_typeId != m_effect->m_typeId)
        return;
    if (what == 1) {
        m_effect->m_enabled = effect->m_enabled.load();
        m_on->setChecked(effect->m_enabled.load() != 0);
    } else {
        m_effect->SetMix(effect->GetMix());
        // The change is already made in the media effect; unblocked, the slider would send it to
        // the document again.
        const QSignalBlocker block(m_volume);
        m_volume->setValue(effect->GetMix());
    }
}
