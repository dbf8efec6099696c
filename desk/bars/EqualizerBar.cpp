/*
 * Shows the equaliser's faders and turns each move, preset choice or on/off click into two writes:
 * one to the application's gain table and one to the document. The table is the lasting copy, so
 * controls made again by Rebuild take their positions from it. ReadSection has to run before
 * CreateControls, because the number of sides, the range and the spacing it reads decide which
 * faders are made and where. Fader ids encode side and band, and OnBandChanged decodes them. A bar
 * with one side still writes both halves of the table.
 */
#include "desk/bars/EqualizerBar.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Settings.h"
#include "audio/EqBank.h"
#include "desk/SkinConfig.h"
#include "desk/controls/ShapeButton.h"
#include "desk/controls/SkinComboBase.h"
#include "desk/controls/SkinPainting.h"
#include "desk/controls/SkinSlider.h"
#include "res/StringTable.h"

#include <QComboBox>
#include <QPainter>

namespace {

constexpr int kDefaultSliderOption = 183;
// Left faders have ids 7 to 16 and right faders 17 to 26, so one subtraction and a division by
// kBands recover side and band.
constexpr int kRightSideId = CEqualizerBar::kFirstSliderId + CEqualizerBar::kBands;

const char* const kPresetNames[CEqualizerBar::kPresetCount] = {"norm", "loud", "bass", "mid", "treb"};
const int kPresetGains[CEqualizerBar::kPresetCount][CEqualizerBar::kBands] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {9, 6, 3, -2, -3, -3, -2, 3, 6, 9},
    {9, 6, 3, 1, 0, 0, 0, 0, 0, 0},
    {-6, -3, -1, 2, 5, 6, 2, -1, -3, -6},
    {0, 0, 0, 0, 0, 0, 1, 3, 4, 9},
};

// The font of a record: -1 and indexes past the description's fonts take font 1.
const QFont* ItemFont(const CSkinConfig& skin, int index)
{
    if (index < 0 || index >= skin.GetFontCount())
        index = 1;
    return skin.GetSkinFont(index, nullptr, 1);
}

// Entry side * kBands + band holds a gain and entry kEqualizerSwitch the on/off state. The result
// is null while no application object exists, so callers test it before use.
int* EqualizerTable()
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? app->m_settings.equalizer : nullptr;
}

} // namespace

CEqualizerBar::CEqualizerBar(QWidget* parent)
    : CSkinBar(parent)
{
    m_width = 300;
    m_height = 96;
    m_backColor = 0x1E1E1E;
    m_textColor = 0xFFFFFF;
}

const int* CEqualizerBar::GetPresetGains(int p)
{
    return p >= 0 && p < kPresetCount ? kPresetGains[p] : nullptr;
}

const char* CEqualizerBar::GetPresetName(int p)
{
    return p >= 0 && p < kPresetCount ? kPresetNames[p] : nullptr;
}

int CEqualizerBar::Create(QWidget* frame)
{
    if (!CreateBar(frame, IDD, QString::fromStdString(LoadStringResource(IDS_BAR_EQUALIZER))))
        return 0;
    ReadSection();
    return CreateControls();
}

int CEqualizerBar::Rebuild()
{
    DestroyControls();
    // The pointers are cleared before anything can return early: CreateControls may stop halfway,
    // and the members would otherwise still point at destroyed controls.
    m_sliders = {};
    m_preset = nullptr;
    m_link = m_on = nullptr;
    ReadSection();
    const int made = CreateControls();
    GetPanel()->update();
    return made;
}

void CEqualizerBar::ReadSection()
{
    CSkinBar::ReadSection(SKIN_KIND_EQUALIZER);
    // Defaults are set again on each read, so a reloaded description that leaves a value out does
    // not inherit the previous one.
    m_sides = 1;
    m_gap = 4;
    m_separation = 2;
    m_range = 25;
    TakeBarRecord(300, 96);
    const CSkinConfig* skin = GetSkin();
    if (!skin)
        return;
    const auto& items = skin->GetTables(SKIN_KIND_EQUALIZER).items;
    const SkinItem& bar = items[EQ_EQUALIZER];
    if (bar.present) {
        if (bar.option == 1)
            m_sides = 2;
        // A separation of 0 is accepted, since only -1 counts as not given; a range below 1 keeps
        // the default of 25.
        if (bar.x != -1)
            m_separation = bar.x;
        if (bar.y >= 1)
            m_range = bar.y;
    }
    // The space between the two sides follows the preset box's width: a box 40 wide gives a gap of
    // 42.
    if (items[EQ_PRESET].present)
        m_gap = items[EQ_PRESET].w + 2;
}

int CEqualizerBar::CreateControls()
{
    CSkinConfig* skin = GetSkin();
    if (!skin)
        return 0;
    const auto& items = skin->GetTables(SKIN_KIND_EQUALIZER).items;
    QWidget* panel = GetPanel();
    const int* table = EqualizerTable();

    // The record's index k doubles as the control's id, which is why OnControlNotify can compare
    // ids with EQ_ constants. Text and back colours of -1 fall back to the bar's own.
    auto place = [&](CSkinWnd* control, int k) {
        const SkinItem& item = items[k];
        control->SetColors(item.ct == -1 ? m_textColor : item.ct, item.cb == -1 ? m_backColor : item.cb, item.co);
        control->SetOptions(item.option);
        return control->Create(item.style, QRect(item.x, item.y, item.w, item.h), panel, k);
    };
    // Returns null when the window cannot be created, after deleting the button, so the caller has
    // nothing to release.
    auto onOffButton = [&](int k, int picture) -> CShapeButton* {
        const SkinBitmapDef& def = skin->GetBitmapDef(picture);
        auto* button = new CShapeButton(skin->GetBitmapOff(picture), skin->GetBitmapOn(picture), def.width, def.height);
        if (!place(button, k)) {
            delete button;
            return nullptr;
        }
        return button;
    };

    if (items[EQ_PRESET].present) {
        m_preset = new CSkinComboBase;
        m_preset->SetFont(ItemFont(*skin, items[EQ_PRESET].font));
        if (!place(m_preset, EQ_PRESET)) {
            delete m_preset;
            m_preset = nullptr;
            return 0;
        }
        for (const char* name : kPresetNames)
            m_preset->GetCombo()->addItem(QString::fromLatin1(name));
        // No preset is selected at the start, because the gains in the table need not match one.
        m_preset->GetCombo()->setCurrentIndex(-1);
        // Only the DJ's choice applies a preset, not the box being filled.
        connect(m_preset->GetCombo(), &QComboBox::activated, this, &CEqualizerBar::ApplyPreset);
    }
    if (items[EQ_2CH].present && !(m_link = onOffButton(EQ_2CH, BM_EQ2CH)))
        return 0;
    if (items[EQ_EQON].present && !(m_on = onOffButton(EQ_EQON, BM_EQON)))
        return 0;

    const SkinItem& faders = items[EQ_EQSLIDERS];
    if (faders.present) {
        // One rectangle walks across all faders. With x 10, width 12, separation 2 and gap 4, the
        // left side starts at 10, 24, 38 and so on; after ten steps it stands at 150, and the gap
        // puts the first right fader at 154.
        QRect r(faders.x, faders.y, faders.w, faders.h);
        for (int side = 0; side < m_sides; ++side) {
            if (side == 1)
                r.translate(m_gap, 0);
            for (int band = 0; band < kBands; ++band) {
                // The last two arguments use integer division, so the default range of 25 gives 2
                // and 6.
                auto* slider = new CSkinSlider(-m_range, m_range, 0, m_range / 10, m_range / 4);
                slider->SetOptions(faders.option == 0 ? kDefaultSliderOption : faders.option);
                slider->SetColors(faders.ct, faders.cb, faders.co);
                const int id = (side == 0 ? kFirstSliderId : kRightSideId) + band;
                if (!slider->Create(faders.style, r, panel, id)) {
                    delete slider;
                    return 0;
                }
                m_sliders[side][band] = slider;
                if (table)
                    slider->SetValue(table[side * kBands + band]);
                r.translate(faders.w + m_separation, 0);
            }
        }
    }
    if (m_on && table)
        m_on->SetValue(table[kEqualizerSwitch] ? 1 : 0);
    return 1;
}

CSkinSlider* CEqualizerBar::GetSlider(int side, int band) const
{
    // Side 1 is accepted even on a bar with one side; its slots are then null.
    if (side < 0 || side > 1 || band < 0 || band >= kBands)
        return nullptr;
    return m_sliders[side][band];
}

CDeckoraDoc* CEqualizerBar::Document() const
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? app->m_pDoc : nullptr;
}

void CEqualizerBar::OnControlNotify(unsigned message, int controlId, int value)
{
    // The link button needs no branch here: OnBandChanged reads its state at the next fader move,
    // so switching it on does not by itself align the two sides.
    if (message == SKN_VALUE) {
        OnBandChanged(controlId, value);
    } else if (message == SKN_SWITCH && controlId == EQ_EQON) {
        if (int* table = EqualizerTable())
            table[kEqualizerSwitch] = value;
        if (CDeckoraDoc* doc = Document())
            doc->EnableEqualizers(value);
    }
}

// The document and the table are written independently, so a gain is still stored when no document
// is open.
void CEqualizerBar::StoreGain(int side, int band, int gain)
{
    if (CDeckoraDoc* doc = Document())
        doc->SetEqualizerBand(side, band, gain);
    if (int* table = EqualizerTable())
        table[side * kBands + band] = gain;
}

void CEqualizerBar::OnBandChanged(int id, int value)
{
    if (id < kFirstSliderId)
        return;
    // Id 19 gives 12, hence side 1 and band 2. Smaller ids were turned away above, as a negative
    // difference would yield a negative band.
    const int side = (id - kFirstSliderId) / kBands;
    const int band = (id - kFirstSliderId) % kBands;
    if (side >= m_sides)
        return;
    // A single row of faders stands for both sides and therefore counts as linked, with or without
    // a link button.
    const bool linked = m_sides == 1 || (m_link && m_link->GetValue() == 1);
    if (!linked) {
        StoreGain(side, band, value);
        return;
    }
    StoreGain(0, band, value);
    StoreGain(1, band, value);
    // The opposite fader is null on a bar with one side, although its gain was stored above.
    if (CSkinSlider* other = m_sliders[1 - side][band])
        other->SetValue(value);
}

void CEqualizerBar::ApplyPreset(int p)
{
    const int* gains = GetPresetGains(p);
    if (!gains)
        return;
    // A preset overrides both sides whatever the link button says, and the faders are moved to
    // match.
    for (int band = 0; band < kBands; ++band) {
        StoreGain(0, band, gains[band]);
        StoreGain(1, band, gains[band]);
        for (auto& side : m_sliders)
            if (side[band])
                side[band]->SetValue(gains[band]);
    }
}

QString CEqualizerBar::BarToolTipText(int controlId) const
{
    if (controlId < kFirstSliderId)
        return CSkinBar::BarToolTipText(controlId);
    // All faders share the tooltip of the EQSLIDERS record, completed with the band's label; when
    // that text is empty no tooltip appears, not even the bare label.
    const QString prefix = CSkinBar::BarToolTipText(EQ_EQSLIDERS);
    if (prefix.isEmpty())
        return {};
    const int band = (controlId - kFirstSliderId) % kBands;
    return prefix + QString::fromStdString(GetEqualizerBandLabel(band));
}

QRect CEqualizerBar::GetLabelRect(int side, int band) const
{
    const CSkinConfig* skin = GetSkin();
    if (!skin || band < 0 || band >= kBands || side < 0 || side >= m_sides)
        return {};
    const SkinItem& labels = skin->GetTables(SKIN_KIND_EQUALIZER).items[EQ_EQSLIDERSTEXT];
    if (!labels.present)
        return {};
    // Labels advance by a whole step, or by half a step on two lines with the odd bands
    // standing 10 px higher; the right side follows the left one after the gap.
    const int step = m_separation + labels.w;
    const bool twoLines = labels.option == 1;
    const int advance = twoLines ? step / 2 : step;
    const int x = labels.x + side * (kBands * advance + m_gap) + band * advance;
    const int y = labels.y - (twoLines && band % 2 == 1 ? 10 : 0);
    // The rectangle keeps the full step as its width even on two lines. With width 20 and
    // separation 2, band 3 starts 33 px from the left edge and 10 px higher, overlapping its
    // neighbours sideways but on another line.
    return QRect(x, y, step, labels.h);
}

void CEqualizerBar::PaintBar(QPainter& painter)
{
    CSkinBar::PaintBar(painter);
    const CSkinConfig* skin = GetSkin();
    if (!skin)
        return;
    const SkinItem& labels = skin->GetTables(SKIN_KIND_EQUALIZER).items[EQ_EQSLIDERSTEXT];
    if (!labels.present)
        return;
    // Labels without a colour of their own are white, not the bar's text colour.
    painter.setPen(SkinColour(labels.ct == -1 ? 0xFFFFFF : labels.ct, Qt::white));
    if (const QFont* font = ItemFont(*skin, labels.font))
        painter.setFont(*font);
    for (int side = 0; side < m_sides; ++side)
        for (int band = 0; band < kBands; ++band)
            painter.drawText(GetLabelRect(side, band), Qt::AlignHCenter | Qt::AlignTop,
                             QString::fromStdString(GetEqualizerBandLabel(band)));
}
