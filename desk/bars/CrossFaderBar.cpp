/*
 * Builds the cross-fader bar from the interface description and turns its controls into actions on
 * two decks, side A and side B. Create and Rebuild read the layout, make the controls and then
 * settle the two channel selectors. Notifications arrive in OnControlNotify, which leads to the
 * fader, jog, pitch bend, automatic fade or tempo match. These look up the chosen channels afresh
 * through the selectors, then act through the document and the mixer's decks. A control left out
 * of the description stays null in m_controls, and the getters supply a default for it.
 */
#include "desk/bars/CrossFaderBar.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/MixerTableWindow.h"
#include "app/Settings.h"
#include "desk/MixerDecks.h"
#include "desk/SkinConfig.h"
#include "desk/bars/CrossFadeLaw.h"
#include "desk/bars/ImageButton.h"
#include "desk/controls/BarButton.h"
#include "desk/controls/IntValueBox.h"
#include "desk/controls/JogWheel.h"
#include "desk/controls/PitchBendSlider.h"
#include "desk/controls/ShapeButton.h"
#include "desk/controls/SkinSlider.h"
#include "res/StringTable.h"

#include <algorithm>

namespace {

const CAppSettings& Settings()
{
    // Stands in when there is no application object, so callers can read settings without a null
    // test.
    static const CAppSettings defaults;
    const CDeckoraApp* app = CDeckoraApp::Get();
    return app ? app->m_settings : defaults;
}

// CFVOL, AUTORATIO and CFJOG divide: below 1 counts as 1.
int AtLeastOne(int value)
{
    return std::max(value, 1);
}

// The result is a copy, and has tells a found font from the plain default QFont, which the
// returned value alone could not show.
QFont ControlFont(const CSkinConfig* skin, int id, bool* has)
{
    int width = 0;
    const QFont* font = skin ? skin->GetCrossFaderFont(id, &width, 0) : nullptr;
    *has = font != nullptr;
    return font ? *font : QFont();
}

} // namespace

CCrossFaderBar::CCrossFaderBar(int channelCount, QWidget* parent)
    : CSkinBar(parent), m_channelCount(channelCount)
{
    m_width = 280;
    m_height = 100;
    m_backColor = 0x1E1E1E;
    m_textColor = 0xFFFFFF;
}

int CCrossFaderBar::Create(QWidget* frame)
{
    if (!CreateBar(frame, IDD, QString::fromStdString(LoadStringResource(IDS_BAR_CROSSFADER))))
        return 0;
    ReadLayout();
    if (!CreateControls())
        return 0;
    // Has to follow CreateControls, because it works on the selectors and does nothing while they
    // are null.
    SetChannelCount(m_channelCount);
    return 1;
}

int CCrossFaderBar::Rebuild()
{
    DestroyControls();
    // The old controls are gone at this point; a stale pointer would otherwise remain for a
    // keyword that the new description no longer contains.
    m_controls.fill(nullptr);
    ReadLayout();
    if (!CreateControls())
        return 0;
    SetChannelCount(m_channelCount);
    GetPanel()->update();
    return 1;
}

void CCrossFaderBar::ReadLayout()
{
    ReadSection(SKIN_KIND_CROSSFADER);
    TakeBarRecord(280, 100);
}

// A document set on the bar itself takes precedence over the application's. The result can be
// null.
CDeckoraDoc* CCrossFaderBar::Doc() const
{
    if (m_doc)
        return m_doc;
    const CDeckoraApp* app = CDeckoraApp::Get();
    return app ? app->m_pDoc : nullptr;
}

CMixerDecks* CCrossFaderBar::Decks() const
{
    if (m_decks)
        return m_decks;
    const CDeckoraApp* app = CDeckoraApp::Get();
    // The table view need not be a mixer; the cast gives null for another kind of view and for
    // none.
    return app ? dynamic_cast<CMixerDecks*>(app->m_pTableView) : nullptr;
}

// Null for an id out of range and for a control that is not present, so callers test the result or
// cast it with dynamic_cast, which passes null through.
CSkinWnd* CCrossFaderBar::GetControl(int id) const
{
    return id >= 0 && id < static_cast<int>(m_controls.size()) ? m_controls[id] : nullptr;
}

int CCrossFaderBar::CrossVolume() const
{
    return AtLeastOne(Settings().cfVol);
}

// Works in two passes: the first makes the control objects, the second gives them options and
// creates their windows. Colours are applied in between, so they are in place before a window
// exists. Fails without a skin or as soon as one window cannot be created.
bool CCrossFaderBar::CreateControls()
{
    const CSkinConfig* skin = GetSkin();
    if (!skin)
        return false;
    const auto& items = skin->GetTables(SKIN_KIND_CROSSFADER).items;
    const CAppSettings& s = Settings();
    const int c = CrossVolume();
    const int p = s.pitchBend;
    // With an off picture the button takes its size from the bitmap record. Without one it becomes
    // a text button with the given caption, in the keyword's font if there is one.
    auto bitmapButton = [&](int bitmap, const char* text, int id) -> CSkinWnd* {
        const CSkinBitmap* off = skin->GetBitmapOff(bitmap);
        auto* button = off ? new CBarButton(off, skin->GetBitmapOn(bitmap), skin->GetBitmapDef(bitmap).width,
                                            skin->GetBitmapDef(bitmap).height)
                           : new CBarButton;
        if (!off) {
            bool has = false;
            const QFont font = ControlFont(skin, id, &has);
            if (has)
                button->SetFont(&font);
            button->SetCaption(QString::fromLatin1(text));
        }
        return button;
    };
    // Starts after CF_CROSSFADER, the keyword index of the bar itself.
    for (int id = CF_CROSSCHA; id < SKIN_CROSSFADER_COUNT; ++id) {
        const SkinItem& item = items[id];
        if (!item.present)
            continue;
        bool hasFont = false;
        const QFont font = ControlFont(skin, id, &hasFont);
        CSkinWnd* control = nullptr;
        switch (id) {
        case CF_CROSSCHA:
        case CF_CROSSCHB:
            control = new CIntValueBox(QString(), nullptr, hasFont ? &font : nullptr, 0, 0, m_channelCount,
                                       item.cb != -1 ? item.cb : m_backColor, item.ct != -1 ? item.ct : m_textColor);
            break;
        case CF_AUTOA: control = bitmapButton(BM_CROSSAB, "A->B", id); break;
        case CF_AUTOB: control = bitmapButton(BM_CROSSBA, "B->A", id); break;
        case CF_AUTOMATCHA: control = bitmapButton(BM_MATCHA, "A=B", id); break;
        case CF_AUTOMATCHB: control = bitmapButton(BM_MATCHB, "B=A", id); break;
        case CF_UPDATE:
        case CF_BEATMATCHING: {
            const int bitmap = id == CF_UPDATE ? BM_UPDATEVOL : BM_BEATMATCHING;
            auto* button = new CShapeButton(skin->GetBitmapOff(bitmap), skin->GetBitmapOn(bitmap),
                                            skin->GetBitmapDef(bitmap).width, skin->GetBitmapDef(bitmap).height);
            control = button;
            break;
        }
        case CF_FADETYPE:
            control = new CImageButton;
            if (hasFont)
                control->SetFont(&font);
            break;
        case CF_CROSSVOL: {
            // The range is the law's own -c..c, so the reported value goes to ApplyCrossFader
            // unconverted.
            auto* slider = new CSkinSlider(-c, c, 0, 15, 50);
            slider->SetThumbBitmaps(skin->GetBitmapOff(BM_SLIDERCROSS), skin->GetBitmapOn(BM_SLIDERCROSS),
                                    skin->GetBitmapDef(BM_SLIDERCROSS).width, skin->GetBitmapDef(BM_SLIDERCROSS).height);
            slider->SetTickSpacing(10);
            slider->SetBarParent(1);
            slider->SetMoveThrottle(0);
            control = slider;
            break;
        }
        case CF_JOGA:
        case CF_JOGB: {
            auto* jog = new CJogWheel(0);
            jog->SetJogRange(AtLeastOne(s.cfJog));
            control = jog;
            break;
        }
        case CF_PITCHBENDA:
        case CF_PITCHBENDB:
            // The range is in tenths: a setting of 8 gives -80..80, and OnSliderNotify multiplies
            // the reported value by 0.1 to get back to 8.
            control = new CPitchBendSlider(-10 * p, 10 * p, 0, 1, 10 * p, 0);
            break;
        default:
            break;
        }
        m_controls[id] = control;
    }
    ApplyColors();
    for (int id = CF_CROSSCHA; id < SKIN_CROSSFADER_COUNT; ++id) {
        CSkinWnd* control = m_controls[id];
        if (!control)
            continue;
        const SkinItem& item = items[id];
        // An option of 0 counts as not given; the fader and the two pitch sliders then get a
        // built-in one.
        int option = item.option;
        if (option == 0 && id == CF_CROSSVOL)
            option = 0xA6;
        if (option == 0 && (id == CF_PITCHBENDA || id == CF_PITCHBENDB))
            option = 0x37;
        control->SetOptions(option);
        if (!control->Create(item.style, QRect(item.x, item.y, item.w, item.h), GetPanel(), id))
            return false;
        // Both switches start on, so a newly built bar begins in the mode where the fader sets the
        // volumes directly.
        if (id == CF_UPDATE || id == CF_BEATMATCHING)
            control->SetValue(1);
    }
    return true;
}

// Text and background fall back to the bar's colours when they are -1; the third colour is handed
// on as it is. Needs a skin, which CreateControls has checked before calling.
void CCrossFaderBar::ApplyColors()
{
    const CSkinConfig* skin = GetSkin();
    const auto& items = skin->GetTables(SKIN_KIND_CROSSFADER).items;
    for (int id = CF_CROSSCHA; id < SKIN_CROSSFADER_COUNT; ++id) {
        if (CSkinWnd* control = m_controls[id])
            control->SetColors(items[id].ct != -1 ? items[id].ct : m_textColor,
                               items[id].cb != -1 ? items[id].cb : m_backColor, items[id].co);
    }
}

// Fits the selectors to n channels and tries to keep them apart. Fresh selectors at 0 become 1 and
// 2. With n = 4 and both at 3, B moves on to 4. The limit to n comes last, so with n = 1 both end
// at 1; ApplyCrossFader and SyncFaderToVolumes therefore test for equal channels.
void CCrossFaderBar::SetChannelCount(int n)
{
    m_channelCount = n;
    auto* a = dynamic_cast<CIntValueBox*>(GetControl(CF_CROSSCHA));
    auto* b = dynamic_cast<CIntValueBox*>(GetControl(CF_CROSSCHB));
    if (a) {
        a->SetRange(0, n);
        if (a->GetValue() == 0 || a->GetValue() > n)
            a->SetValue(1);
    }
    if (b) {
        b->SetRange(0, n);
        int value = b->GetValue();
        if (value == 0)
            value = 2;
        if (a && value == a->GetValue())
            value = a->GetValue() + 1;
        if (value > n)
            value = n;
        b->SetValue(value);
    }
}

// Selectors count from 1 and decks from 0, so a selector at 0 gives -1, meaning no channel.
// Without a selector, side A is the first deck.
int CCrossFaderBar::GetChannelA() const
{
    const CSkinWnd* a = GetControl(CF_CROSSCHA);
    return a ? a->GetValue() - 1 : 0;
}

// Converted like side A, but a missing selector means the second deck.
int CCrossFaderBar::GetChannelB() const
{
    const CSkinWnd* b = GetControl(CF_CROSSCHB);
    return b ? b->GetValue() - 1 : 1;
}

int CCrossFaderBar::GetFadeType() const
{
    const CSkinWnd* type = GetControl(CF_FADETYPE);
    return type ? type->GetValue() : 2;
}

int CCrossFaderBar::IsUpdateOn() const
{
    const CSkinWnd* update = GetControl(CF_UPDATE);
    // A missing switch counts as on.
    return !update || update->GetValue() ? 1 : 0;
}

void CCrossFaderBar::SetCrossVolRange(int c)
{
    // Changes the slider alone; ApplyCrossFader takes its half range from the settings, so the two
    // must be given the same value.
    if (auto* fader = dynamic_cast<CSkinSlider*>(GetControl(CF_CROSSVOL)))
        fader->SetRange(-c, c);
}

void CCrossFaderBar::SetPitchBendRange(int percent)
{
    for (int id : {CF_PITCHBENDA, CF_PITCHBENDB})
        if (auto* bend = dynamic_cast<CSkinSlider*>(GetControl(id)))
            bend->SetRange(-10 * percent, 10 * percent);
}

void CCrossFaderBar::SetJogRange(int ms)
{
    for (int id : {CF_JOGA, CF_JOGB})
        if (auto* jog = dynamic_cast<CJogWheel*>(GetControl(id)))
            jog->SetJogRange(AtLeastOne(ms));
}

CMedia* CCrossFaderBar::SideMedia(int channel) const
{
    // The deck's media as its strip shows it, as the auto fades and A=B read it.
    const CMixerDecks* decks = Decks();
    // Covers a missing mixer and the -1 of an unset selector as well as an empty deck; callers see
    // null for each.
    return decks && channel >= 0 && channel < m_channelCount ? decks->GetDeckMedia(channel) : nullptr;
}

void CCrossFaderBar::OnControlNotify(unsigned message, int id, int value)
{
    switch (message) {
    case SKN_VALUEBOX:
        // A changed selector moves the fader to suit the newly chosen decks, and their volumes
        // stay as they are.
        SyncFaderToVolumes();
        break;
    case SKN_BUTTON:
        // A button acts on the value 0; other values are ignored.
        if (value != 0)
            break;
        DeselectStrip(0);
        if (id == CF_AUTOMATCHA || id == CF_AUTOMATCHB)
            AutoMatch(id);
        else
            AutoCrossFade(id);
        break;
    case SKN_VALUE:
        DeselectStrip(0);
        OnSliderNotify(id, value);
        break;
    default:
        break;
    }
}

void CCrossFaderBar::DeselectStrip(int)
{
    DeselectMixerStrip();
}

void CCrossFaderBar::OnSliderNotify(int id, int value)
{
    const int channelA = GetChannelA();
    const int channelB = GetChannelB();
    // With both sides empty the notification is dropped; one loaded side is enough to go on, and
    // the cases below check the side they need.
    if (!SideMedia(channelA) && !SideMedia(channelB))
        return;
    switch (id) {
    case CF_CROSSVOL:
        ApplyCrossFader(value);
        break;
    case CF_JOGA:
    case CF_JOGB:
        if (CMixerDecks* decks = Decks()) {
            const int channel = id == CF_JOGA ? channelA : channelB;
            if (channel >= 0)
                decks->JogDeck(channel, value);
        }
        break;
    case CF_PITCHBENDA:
    case CF_PITCHBENDB:
        if (CMedia* media = SideMedia(id == CF_PITCHBENDA ? channelA : channelB))
            Doc()->BendMediaPitch(media, Doc()->GetMixTime(), value * 0.1, 0);
        break;
    default:
        break;
    }
}

// Works in one of two modes. With update on, the law runs from base volumes of 0 and its results
// become the media's volumes. With update off, it runs from the decks' current volumes and the
// results go to SetCrossFadeVolume. Automatic start and stop follow in both modes.
void CCrossFaderBar::ApplyCrossFader(int x)
{
    CDeckoraDoc* doc = Doc();
    if (!doc)
        return;
    const std::uint32_t t = doc->GetMixTime();
    const CAppSettings& s = Settings();
    const int c = CrossVolume();
    const int channelA = GetChannelA();
    const int channelB = GetChannelB();
    CMedia* mediaA = SideMedia(channelA);
    CMedia* mediaB = SideMedia(channelB);
    const bool update = IsUpdateOn();
    int m = 0, l = 0;
    if (!update) {
        if (const CMixerDecks* decks = Decks()) {
            m = channelA >= 0 ? decks->GetDeckVolume(channelA) : 0;
            l = channelB >= 0 ? decks->GetDeckVolume(channelB) : 0;
        }
    }
    const CrossFadeVolumes v = CCrossFadeLaw::Apply(x, c, GetFadeType(), m, l);
    // When both selectors name one channel, side A alone is served; otherwise B's volume would be
    // written over A's on the same media.
    const bool bapart = mediaB && channelB != channelA;
    if (update) {
        if (mediaA)
            doc->SetMediaVolume(mediaA, t, v.a, 0, 1);
        if (bapart)
            doc->SetMediaVolume(mediaB, t, v.b, 0, 1);
    } else {
        if (mediaA)
            doc->SetCrossFadeVolume(mediaA, t, v.a);
        if (bapart)
            doc->SetCrossFadeVolume(mediaB, t, v.b);
    }
    if (s.autoStart == 1) {
        // The strip near each end where automatic start works. With c = 100 and a ratio of 10 the
        // zone is 10: B starts at -99..-90 while moving right, A at 90..99 while moving left. A
        // ratio above c gives a zone of 0, and neither range then contains a position.
        const int zone = c / AtLeastOne(s.autoRatio);
        if (x > -c && x <= zone - c && x > m_previous && bapart && !mediaB->IsPlaying())
            doc->PlayMedia(mediaB, t);
        if (x >= c - zone && x < c && x < m_previous && mediaA && channelA != channelB && !mediaA->IsPlaying())
            doc->PlayMedia(mediaA, t);
    }
    if (s.autoStop == 1) {
        CMixerDecks* decks = Decks();
        // At an end one side is silent, so it is cued: B at -c, A at c. The comparison with
        // m_previous limits this to the moment of arrival, so repeated reports of the end position
        // do not cue again.
        if (decks && x == -c && x < m_previous && bapart && !mediaB->IsStopped())
            decks->CueDeck(channelB, 0);
        if (decks && x == c && x > m_previous && mediaA && channelA != channelB && !mediaA->IsStopped())
            decks->CueDeck(channelA, 0);
    }
    // Stored last, since the direction tests above compare with the position before this move.
    m_previous = x;
}

void CCrossFaderBar::SyncFaderToVolumes()
{
    // With update off the fader works relative to the decks' own volumes, so a position cannot be
    // derived from them.
    if (!IsUpdateOn())
        return;
    const int channelA = GetChannelA();
    const int channelB = GetChannelB();
    CMedia* mediaA = SideMedia(channelA);
    CMedia* mediaB = SideMedia(channelB);
    if (!mediaA || !mediaB || channelA == channelB)
        return;
    if (CSkinWnd* fader = GetControl(CF_CROSSVOL))
        fader->SetValue(CCrossFadeLaw::PositionFor(mediaA->GetVolume(), mediaB->GetVolume(), CrossVolume(), GetFadeType()));
}

// Fades from the first side to the second; CF_AUTOB swaps the roles. If the first side is stopped,
// the fade runs the other way and brings it in. If both play, the first is simply faded out.
// Otherwise the second is faded in and the first out after the delay. An empty first side ends the
// call, while an empty second one still lets a stopped first side start.
void CCrossFaderBar::AutoCrossFade(int id)
{
    CDeckoraDoc* doc = Doc();
    CMixerDecks* decks = Decks();
    if (!doc || !decks)
        return;
    const int first = id == CF_AUTOB ? GetChannelB() : GetChannelA();
    const int second = id == CF_AUTOB ? GetChannelA() : GetChannelB();
    CMedia* m1 = first >= 0 ? decks->GetDeckMedia(first) : nullptr;
    CMedia* m2 = second >= 0 ? decks->GetDeckMedia(second) : nullptr;
    if (!m1)
        return;
    const std::uint32_t t = doc->GetMixTime();
    const CAppSettings& s = Settings();
    // The delay moves the fade-out against the fade-in: a mix duration of 8000 gives 6000 for type
    // 5, 4000 for type 6 and 8000 for the others.
    const int delay = CCrossFadeLaw::FadeOutDelay(GetFadeType(), s.mixDuree);
    const bool fadingOut = m1->GetState() == CDeckoraDoc::kStateFadingOut;
    if (m1->IsStopped()) {
        const bool m2Plays = m2 && m2->IsPlaying();
        // Matching comes before the start, so the media comes in at its new pitch. The order of
        // the tests matters: MatchBpm may change the pitch and must not run when the setting is
        // off or the other side is not playing.
        if (s.aum == 1 && m2Plays && doc->MatchBpm(m1, m2))
            decks->ShowDeckPitch(first, m1->GetPitch());
        doc->PlayMediaWithFadeIn(m1, t);
        if (m2Plays)
            doc->StopMediaWithFadeOut(m2, t + delay);
        return;
    }
    if (!m2)
        return;
    if (m2->IsPlaying()) {
        if (!fadingOut)
            doc->StopMediaWithFadeOut(m1, t);
        return;
    }
    // While the first side is already fading out, the second is not matched to it, and no further
    // fade-out is requested below.
    if (s.aum == 1 && !fadingOut && doc->MatchBpm(m2, m1))
        decks->ShowDeckPitch(second, m2->GetPitch());
    doc->PlayMediaWithFadeIn(m2, t);
    if (!fadingOut)
        doc->StopMediaWithFadeOut(m1, t + delay);
}

void CCrossFaderBar::AutoMatch(int id)
{
    CDeckoraDoc* doc = Doc();
    CMixerDecks* decks = Decks();
    if (!doc || !decks)
        return;
    // The side named first in the button's text is adjusted: A=B changes A to suit B, and B=A the
    // reverse. The deck's pitch display follows when the match succeeds. Unlike the automatic
    // fade, this does not consult the aum setting.
    const int target = id == CF_AUTOMATCHA ? GetChannelA() : GetChannelB();
    const int reference = id == CF_AUTOMATCHA ? GetChannelB() : GetChannelA();
    CMedia* targetMedia = target >= 0 ? decks->GetDeckMedia(target) : nullptr;
    CMedia* referenceMedia = reference >= 0 ? decks->GetDeckMedia(reference) : nullptr;
    if (targetMedia && referenceMedia && doc->MatchBpm(targetMedia, referenceMedia))
        decks->ShowDeckPitch(target, targetMedia->GetPitch());
}
