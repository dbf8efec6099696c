// The built-in desk: its description lays every control inside its window
// without overlap, gives each a tooltip and readable texts, and its pictures
// are drawn at the sizes the controls use, lit pictures lighter than unlit ones.
#include "desk/SkinConfig.h"
#include "desk/pictures/BuiltInPictures.h"

#include "desk/QtTestApp.h"

#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// Keywords that read their record but make no control.
bool MakesControl(SkinWindowKind kind, int index)
{
    // These three exceptions are the "- 3" in the strip test's expected count, so a keyword added
    // or removed here changes that number too.
    if (kind == SKIN_KIND_CHANNEL)
        return index != CH_EFFECTS6 && index != CH_EFFECTSVOL6 && index != CH_LOCATION10;
    if (kind == SKIN_KIND_CROSSFADER)
        return index != CF_CROSSFADER;
    // The panel's own record gives the window its size, so it is not counted among the controls
    // inside it.
    if (kind == SKIN_KIND_VOLUME)
        return index != VOL_VOLUME;
    // Besides the bar itself, the fader and label records are left out because one record stands
    // for a whole row; the bar test spreads them into ten bands itself.
    if (kind == SKIN_KIND_EQUALIZER)
        return index != EQ_EQUALIZER && index != EQ_EQSLIDERS && index != EQ_EQSLIDERSTEXT;
    // A section of another kind, such as the mixer, yields no controls here, so Controls() would
    // return an empty list for it.
    return false;
}

// One box to check, with the name a failure message shows for it.
struct Placed {
    std::string name;
    QRect rect;
};

class BuiltInSkin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt fonts and pixmaps need an application object, so this comes before the skin makes
        // any.
        QtTestApp();
        // Nothing exists at this path, so the load has to fall back and still answer 1. A fatal
        // failure here keeps the test body from running.
        ASSERT_EQ(m_skin.Load("/nonexistent/tlconfig.ini"), 1); // the built-in copy
        m_skin.ReadMainSection();
        m_skin.CreateSkinFonts(96);
        m_skin.ReadBitmapDefs();
        m_skin.LoadSkinBitmaps(1.0);
    }

    // The controls a section makes, each with its rectangle; the records must be listed.
    std::vector<Placed> Controls(SkinWindowKind kind)
    {
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; the loop runs even when the read fails.
        EXPECT_EQ(m_skin.ReadWindowSection(kind), 1) << SkinSectionName(kind);
        std::vector<Placed> placed;
        const auto& items = m_skin.GetTables(kind).items;
        // Index 0 is passed over as no keyword, which is the "- 1" in the strip's count and half
        // of the "- 2" in the volume panel's.
        for (int i = 1; i < static_cast<int>(items.size()); ++i) {
            if (!items[i].present || !MakesControl(kind, i))
                continue;
            placed.push_back({kSkinName(kind, i), QRect(items[i].x, items[i].y, items[i].w, items[i].h)});
            EXPECT_NE(items[i].tooltip, nullptr) << "no tooltip for " << placed.back().name;
        }
        return placed;
    }

    static std::string kSkinName(SkinWindowKind kind, int i)
    {
        // The same index must address the built-in table and the section's items. The last branch
        // takes whatever kind is left, so only the four kinds named in MakesControl belong here.
        const SkinItem* builtIn = kind == SKIN_KIND_CHANNEL ? kSkinChannelItems
                                : kind == SKIN_KIND_CROSSFADER ? kSkinCrossFaderItems
                                : kind == SKIN_KIND_VOLUME ? kSkinVolumeItems
                                                           : kSkinEqualizerItems;
        return builtIn[i].name;
    }

    // Every box inside the window and no two overlapping; the texts too.
    void ExpectLaidOut(const std::vector<Placed>& controls, const QRect& window, SkinWindowKind kind)
    {
        std::vector<Placed> all = controls;
        // The texts come from the tables as they were last read, so the caller reads this section
        // first.
        const SkinWindowTables& t = m_skin.GetTables(kind);
        // Texts without a width take up no room and are left out, or they would fail the empty
        // check below.
        for (int i = 0; i < t.textCount; ++i)
            if (t.texts[i].w > 0)
                all.push_back({std::string("TEXT ") + t.texts[i].text, QRect(t.texts[i].x, t.texts[i].y, t.texts[i].w, t.texts[i].h)});
        // QRect counts whole pixels, so a box may touch the window's edge: x 90 with width 10 ends
        // at pixel 99 and still lies inside a window 100 wide.
        for (const Placed& p : all) {
            EXPECT_FALSE(p.rect.isEmpty()) << p.name;
            EXPECT_TRUE(window.contains(p.rect)) << p.name << " leaves its window";
        }
        // Starting j after i compares each pair once and no box with itself. Neighbours may touch:
        // a box at 0 with width 20 ends at 19 and does not intersect one starting at 20.
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_FALSE(all[i].rect.intersects(all[j].rect)) << all[i].name << " overlaps " << all[j].name;
    }

    CSkinConfig m_skin;
};

// WCAG relative luminance and contrast of two description colours.
double Luminance(int colour)
{
    const auto channel = [](int v) {
        const double c = v / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Red sits in the low byte and blue in the third, so 36 | 40 << 8 | 50 << 16 is red 36, green
    // 40, blue 50.
    return 0.2126 * channel(colour & 255) + 0.7152 * channel((colour >> 8) & 255) + 0.0722 * channel((colour >> 16) & 255);
}

// The order of the two colours does not matter. Equal colours give 1, and black against white
// gives 1.05 / 0.05 = 21.
double Contrast(int a, int b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST_F(BuiltInSkin, ChannelStripHoldsEveryKeywordInItsPlace)
{
    const std::vector<Placed> controls = Controls(SKIN_KIND_CHANNEL);
    // A full strip: every keyword that makes a control is listed.
    EXPECT_EQ(controls.size(), static_cast<std::size_t>(SKIN_CHANNEL_COUNT - 1 - 3));
    ASSERT_EQ(m_skin.ReadWindowSection(SKIN_KIND_MIXER), 1);
    // The strip's size is not in its own section but in the mixer's record for a channel.
    const SkinItem& channel = m_skin.GetTables(SKIN_KIND_MIXER).items[SKIN_MIXER_CHANNEL];
    // The mixer was read last, so the strip's section is read again before its texts are checked.
    m_skin.ReadWindowSection(SKIN_KIND_CHANNEL);
    ExpectLaidOut(controls, QRect(0, 0, channel.w, channel.h), SKIN_KIND_CHANNEL);
}

TEST_F(BuiltInSkin, BarsHoldTheirControlsInsideTheirSize)
{
    const std::vector<Placed> cross = Controls(SKIN_KIND_CROSSFADER);
    const SkinItem& bar = m_skin.GetTables(SKIN_KIND_CROSSFADER).items[CF_CROSSFADER];
    ExpectLaidOut(cross, QRect(0, 0, bar.w, bar.h), SKIN_KIND_CROSSFADER);
    // The built-in bar lists the cross-fader's own controls only.
    std::vector<std::string> names;
    for (const Placed& p : cross)
        names.push_back(p.name);
    // The comparison covers order as well as content: Controls() lists names by rising index.
    EXPECT_EQ(names, (std::vector<std::string>{"CROSSCHA", "CROSSCHB", "AUTOA", "AUTOB", "UPDATE", "BEATMATCHING",
                                               "FADETYPE", "CROSSVOL"}));

    const std::vector<Placed> volume = Controls(SKIN_KIND_VOLUME);
    const SkinItem& panel = m_skin.GetTables(SKIN_KIND_VOLUME).items[VOL_VOLUME];
    // The two left out are index 0 and the panel's own record.
    EXPECT_EQ(volume.size(), static_cast<std::size_t>(SKIN_VOLUME_COUNT - 2));
    ExpectLaidOut(volume, QRect(0, 0, panel.w, panel.h), SKIN_KIND_VOLUME);

    // The equaliser's faders stand in a row from EQSLIDERS, their labels under them.
    std::vector<Placed> eq = Controls(SKIN_KIND_EQUALIZER);
    const auto& items = m_skin.GetTables(SKIN_KIND_EQUALIZER).items;
    const SkinItem& eqBar = items[EQ_EQUALIZER];
    const SkinItem& fader = items[EQ_EQSLIDERS];
    const SkinItem& label = items[EQ_EQSLIDERSTEXT];
    // The bar's x serves as the gap between faders, not as a position. With faders 20 wide and a
    // gap of 4, band 9 would start 216 to the right of band 0.
    const int step = fader.w + eqBar.x;
    for (int band = 0; band < 10; ++band) {
        eq.push_back({"band " + std::to_string(band), QRect(fader.x + band * step, fader.y, fader.w, fader.h)});
        // Each label's box includes the gap after it, so its width equals the step and neighbours
        // touch without overlapping. The last label's gap must fit inside the bar too.
        eq.push_back({"label " + std::to_string(band), QRect(label.x + band * (eqBar.x + label.w), label.y, label.w + eqBar.x, label.h)});
    }
    ExpectLaidOut(eq, QRect(0, 0, eqBar.w, eqBar.h), SKIN_KIND_EQUALIZER);
}

TEST_F(BuiltInSkin, TextsAreLargeAndStandOutFromTheirGround)
{
    for (int i = 0; i < m_skin.GetFontCount(); ++i)
        EXPECT_GE(m_skin.GetFonts()[i].size, 8) << "FONT" << i;
    // The grounds are written out here and not read from the skin, so they must follow any change
    // to the colours the windows are painted with.
    const struct { SkinWindowKind kind; int ground; } sections[] = {
        {SKIN_KIND_CHANNEL, 36 | 40 << 8 | 50 << 16},
        {SKIN_KIND_CROSSFADER, 30 | 33 << 8 | 40 << 16},
        {SKIN_KIND_VOLUME, 30 | 33 << 8 | 40 << 16},
        {SKIN_KIND_EQUALIZER, 30 | 33 << 8 | 40 << 16},
    };
    for (const auto& s : sections) {
        m_skin.ReadWindowSection(s.kind);
        const SkinWindowTables& t = m_skin.GetTables(s.kind);
        // Without this a section with no texts would pass, since the loop would check nothing.
        EXPECT_GT(t.textCount, 0);
        for (int i = 0; i < t.textCount; ++i)
            EXPECT_GE(Contrast(t.texts[i].color, s.ground), 4.5) << t.texts[i].text;
    }
    // The lists of %MAIN and the strip's displays.
    m_skin.ReadMainSection();
    EXPECT_GE(Contrast(m_skin.GetMainItems()[SKIN_MEDIABASE].ct, m_skin.GetMainItems()[SKIN_MEDIABASE].cb), 4.5);
    m_skin.ReadWindowSection(SKIN_KIND_CHANNEL);
    for (int index : {CH_TIME, CH_DUR, CH_TIMEPAST, CH_BPM, CH_PITCH, CH_NAME, CH_MEDIA, CH_FRAMETEXT, CH_TRACK}) {
        const SkinItem& item = m_skin.GetTables(SKIN_KIND_CHANNEL).items[index];
        EXPECT_GE(Contrast(item.ct, item.cb), 4.5) << item.tooltip;
    }
}

TEST_F(BuiltInSkin, NamedPicturesFitTheControlsThatShowThem)
{
    ASSERT_EQ(m_skin.ReadWindowSection(SKIN_KIND_CHANNEL), 1);
    const auto& items = m_skin.GetTables(SKIN_KIND_CHANNEL).items;
    // Button pictures stand on a push-button face: at least a pixel of it shows round them.
    const std::map<int, int> buttons = {
        {CH_PLAYPAUSE, BM_PLAYPAUSE}, {CH_CUE, BM_CUE}, {CH_PLAY, BM_PLAY}, {CH_STOP, BM_STOP},
        {CH_FRAME, BM_FRAME}, {CH_DISPLAY, BM_WAVE}, {CH_ADD, BM_ADD}, {CH_EDIT, BM_EDIT},
        {CH_FWD, BM_UP}, {CH_BACK, BM_BACK}, {CH_REVERSE, BM_BEATREVERSE}, {CH_RONDEQ, BM_RONDEK},
        {CH_PITCHRESET, BM_PITCHRESET}, {CH_EFFECTFRAME, BM_FRAMEEFFECT}, {CH_BEAT0, BM_BEAT0}, {CH_BEAT16, BM_BEAT16},
    };
    for (const auto& [keyword, bitmap] : buttons) {
        const SkinBitmapDef& def = m_skin.GetBitmapDef(bitmap);
        // The 2 is one pixel on either side: a picture 18 wide needs a control at least 20 wide.
        EXPECT_LE(def.width + 2, items[keyword].w) << def.name;
        EXPECT_LE(def.height + 2, items[keyword].h) << def.name;
    }
    // Lamps and switches show their pictures whole.
    const std::map<int, int> lamps = {
        {CH_MUTE, BM_MUTE}, {CH_LOOP, BM_LOOP}, {CH_STATE, BM_PLAYSTATE}, {CH_MONITOR, BM_MONITOR},
        {CH_KBASS, BM_KILL}, {CH_DIRECT, BM_DIRECT}, {CH_VOICE, BM_VOICE}, {CH_EFFECTS1, BM_EFFECTS},
    };
    for (const auto& [keyword, bitmap] : lamps) {
        const SkinBitmapDef& def = m_skin.GetBitmapDef(bitmap);
        // A picture with no width would pass both size limits, so it is ruled out first.
        EXPECT_GT(def.width, 0) << def.name;
        EXPECT_LE(def.width, items[keyword].w) << def.name;
        EXPECT_LE(def.height, items[keyword].h) << def.name;
    }
    // Fader thumbs run across their fader.
    EXPECT_LE(m_skin.GetBitmapDef(BM_SLIDERVE).width, items[CH_VOL].w);
    // The upright fader limits its thumb by width, the level ones by height; the other dimension
    // lies along the travel and is not checked.
    EXPECT_LE(m_skin.GetBitmapDef(BM_SLIDERHO).height, items[CH_PAN].h);
    m_skin.ReadWindowSection(SKIN_KIND_CROSSFADER);
    EXPECT_LE(m_skin.GetBitmapDef(BM_SLIDERCROSS).height, m_skin.GetTables(SKIN_KIND_CROSSFADER).items[CF_CROSSVOL].h);
    // The screws of the mixer fit the corner the mixer leaves them.
    EXPECT_LE(m_skin.GetBitmapDef(BM_SCREW).width, 20);
}

namespace {

// The two counts are not opposites; a pixel can fall in both or in neither.
struct Tone {
    int visible = 0, dark = 0;
    double lightness = 0; // mean over the visible pixels
};

Tone Measure(const QImage& image)
{
    Tone tone;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x) {
            const QRgb p = argb.pixel(x, y);
            // Lightness is the strongest channel, so pure red counts as 255, just like white.
            const int light = std::max({qRed(p), qGreen(p), qBlue(p)});
            // Nearly transparent pixels count as dark whatever their colour. An opaque black pixel
            // is both dark and visible, while one with alpha 100 and lightness 200 is neither.
            if (qAlpha(p) < 40 || light < 64)
                ++tone.dark;
            if (qAlpha(p) >= 128) {
                ++tone.visible;
                sum += light;
            }
        }
    // An image with nothing visible gets 0 instead of a division by zero.
    tone.lightness = tone.visible ? sum / tone.visible : 0;
    return tone;
}

} // namespace

TEST(BuiltInPictures, EveryPictureIsDrawnAtItsSizeForTheScreen)
{
    QtTestApp();
    const std::vector<int> ids = BuiltInPictureIds();
    // 23 of 300-348 (the named ones), 362-377 (seven off and on pairs), 380-385, 391 and 26021.
    EXPECT_EQ(ids.size(), 23u + 14u + 6u + 1u + 1u);
    for (int id : ids) {
        SCOPED_TRACE(id);
        const QSize size = BuiltInPictureSize(id);
        for (double dpr : {1.0, 2.0}) {
            const QImage image = BuiltInPicture(id, dpr);
            ASSERT_FALSE(image.isNull());
            // The pixel size grows with the ratio while the size in device-independent units
            // stays: a 20 by 10 picture at 2.0 has 40 by 20 pixels and still reports 20 by 10.
            EXPECT_EQ(image.size(), size * dpr);
            EXPECT_EQ(image.deviceIndependentSize().toSize(), size);
            const Tone tone = Measure(image);
            EXPECT_GT(tone.visible, 0);
            // Some pixels must be dark or see-through, so a solid bright block fails.
            EXPECT_GT(tone.dark, 0);
        }
    }
    // An on picture is lighter than its off picture: lit and unlit differ in lightness, not hue alone.
    for (int off : {362, 364, 366, 368, 372, 374, 376}) {
        SCOPED_TRACE(off);
        // The on picture's number is the off picture's plus one. Pairs 362 to 368 must differ by
        // more than 40 of 255; from 372 on, being lighter at all is enough.
        EXPECT_GT(Measure(BuiltInPicture(off + 1)).lightness, Measure(BuiltInPicture(off)).lightness + (off >= 372 ? 0 : 40));
    }
    // A number without a picture gives a null image.
    EXPECT_TRUE(BuiltInPicture(320).isNull());

    const std::vector<int> commands = ToolBarIconCommands();
    EXPECT_EQ(commands.size(), 26u);
    for (int command : commands) {
        SCOPED_TRACE(command);
        const QImage icon = ToolBarIcon(command, 2.0);
        // At ratio 2.0 these 32 pixels are 16 device-independent units a side.
        EXPECT_EQ(icon.size(), QSize(32, 32));
        EXPECT_GT(Measure(icon).visible, 10);
    }
    EXPECT_TRUE(ToolBarIcon(1).isNull());
}
