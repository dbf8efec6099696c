// The equaliser bar: faders into the application's table and the document,
// linked sides, presets chosen by the DJ, the skin's range and label layout,
// and a preset heard on the card.
#include "app/DeckoraApp.h"
#include "app/Music.h"
#include "app/Settings.h"
#include "audio/EqBank.h"
#include "desk/SkinConfig.h"
#include "desk/bars/EqualizerBar.h"
#include "desk/controls/ShapeButton.h"
#include "desk/controls/SkinComboBase.h"
#include "desk/controls/SkinSlider.h"

#include "ClickCentre.h"
#include "QtTestApp.h"
#include "app/MusicDocFixture.h"
#include "audio/PcmWavFile.h"
#include "support/TempDir.h"

#include <QComboBox>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>

namespace {

// These are the Windows virtual-key codes for the up arrow and Page Up. They go straight to OnKey,
// so the tests need no key events and no focused window.
constexpr unsigned kVkUp = 0x26, kVkPageUp = 0x21;

// An interface description holding only the equaliser section.
struct SkinRig {
    // Members are destroyed in reverse order, so the directory outlives the skin that was loaded
    // from a file in it.
    TempDir dir;
    CSkinConfig skin;

    explicit SkinRig(const std::string& section)
    {
        // Qt fonts and widgets need an application object, so this comes before CreateSkinFonts
        // and before a test builds its bar.
        QtTestApp();
        // The stream is a temporary: it is flushed and closed at the end of this statement, so
        // Load on the next line reads a complete file.
        std::ofstream(dir.file("eq.ini")) << "<Tavello Config>\n%EQUALIZER\n" << section;
        EXPECT_EQ(skin.Load(dir.file("eq.ini")), 1);
        skin.ReadMainSection();
        skin.CreateSkinFonts(96);
    }
};

// The second number of :EQUALIZER is the fader range, and its 0 falls back to 25. The quoted text
// ending :EQSLIDERS becomes the start of each fader's tool tip, before the band's own label.
const char* const kOneSide = ":EQUALIZER 2 0 300 140 0\n"
                             ":PRESET 4 4 60 20 0 -1\n"
                             ":EQON 90 4 16 16 0 -1\n"
                             ":EQSLIDERS 4 30 20 80 0 -1 -1 \"Band \"\n";
// The range here is 20, so one press of the up key moves a fader by 20/10 = 2. The faders are 20
// pixels wide and stand 22 apart, which the layout checks below rely on.
const char* const kTwoSides = ":EQUALIZER 2 20 560 140 1 0\n"
                              ":PRESET 4 4 60 20 0 -1\n"
                              ":2CH 70 4 16 16 0 -1\n"
                              ":EQON 90 4 16 16 0 -1\n"
                              ":EQSLIDERS 4 30 20 80 0 -1\n"
                              ":EQSLIDERSTEXT 4 120 42 12 1 -1\n";

} // namespace

// With a single row of faders, band b writes entries b and b + 10 of the table, so both channels
// get the same gain. Control ids run from 7 for band 0 of the left side, which gives band 3 the id
// 10.
TEST(EqualizerBar, OneSideMovesBothSidesOfTheTable)
{
    SetupEqualizerBands();
    SkinRig rig(kOneSide);
    // The bar is never handed the application and finds its settings by itself, so the application
    // has to exist before the bar is created.
    CDeckoraApp app;
    CEqualizerBar bar;
    bar.SetSkin(&rig.skin);
    ASSERT_EQ(bar.Create(nullptr), 1);
    ASSERT_EQ(bar.GetSides(), 1);
    EXPECT_EQ(bar.GetSlider(1, 0), nullptr);
    EXPECT_EQ(bar.GetLinkButton(), nullptr);
    EXPECT_EQ(bar.GetSlider(0, 3)->GetId(), 10);

    bar.GetSlider(0, 3)->OnKey(kVkPageUp); // +25/4
    // This points into the live settings, so the later checks see each change without fetching the
    // table again.
    const int* table = app.m_settings.equalizer;
    EXPECT_EQ(table[3], 6);
    EXPECT_EQ(table[13], 6);
    // The loop covers the 20 gains and leaves out the two that moved, to show that one fader
    // touches no other band.
    for (int i = 0; i < 2 * kEqualizerBands; ++i) {
        if (i != 3 && i != 13) {
            EXPECT_EQ(table[i], 0) << i;
        }
    }

    // The switch is entry 20 of the table.
    ClickCentre(bar.GetOnButton());
    EXPECT_EQ(table[kEqualizerSwitch], 1);
    ClickCentre(bar.GetOnButton());
    EXPECT_EQ(table[kEqualizerSwitch], 0);
    EXPECT_EQ(bar.GetToolTipText(10), QString("Band ") + QString::fromStdString(GetEqualizerBandLabel(3)));
}

TEST(EqualizerBar, TwoSidesMoveApartUntilLinked)
{
    SkinRig rig(kTwoSides);
    CDeckoraApp app;
    // The table is filled before Create, since that is when the faders and the switch take their
    // first values. Entry 15 is the right side's band 5, from 1 * 10 + 5.
    app.m_settings.equalizer[15] = -4;
    app.m_settings.equalizer[kEqualizerSwitch] = 1;
    CEqualizerBar bar;
    bar.SetSkin(&rig.skin);
    ASSERT_EQ(bar.Create(nullptr), 1);
    ASSERT_EQ(bar.GetSides(), 2);
    // The faders and the switch show the table.
    EXPECT_EQ(bar.GetSlider(1, 5)->GetValue(), -4);
    EXPECT_EQ(bar.GetOnButton()->GetValue(), 1);
    EXPECT_EQ(bar.GetSlider(1, 2)->GetId(), 19);
    // The right side starts after the preset box's width and 2 pixels.
    EXPECT_EQ(bar.GetGap(), 62);
    // The right side begins where the left one would have had an eleventh fader, at 20 + 2 pixels
    // after the tenth, moved on by the gap of 62.
    EXPECT_EQ(bar.GetSlider(1, 0)->x(), bar.GetSlider(0, 9)->x() + 20 + 2 + 62);

    const int* table = app.m_settings.equalizer;
    bar.GetSlider(1, 2)->OnKey(kVkUp);
    EXPECT_EQ(table[12], 2);
    EXPECT_EQ(table[2], 0);
    EXPECT_EQ(bar.GetSlider(0, 2)->GetValue(), 0);

    ClickCentre(bar.GetLinkButton());
    ASSERT_EQ(bar.GetLinkButton()->GetValue(), 1);
    // The linked side takes the moved fader's value, not its step: the right goes from 2 to 4, and
    // the left jumps from 0 to 4 instead of stopping at 2.
    bar.GetSlider(1, 2)->OnKey(kVkUp);
    EXPECT_EQ(table[12], 4);
    EXPECT_EQ(table[2], 4);
    EXPECT_EQ(bar.GetSlider(0, 2)->GetValue(), 4);
}

TEST(EqualizerBar, ThePresetTheDjChoosesSetsEveryFader)
{
    SkinRig rig(kTwoSides);
    CDeckoraApp app;
    CEqualizerBar bar;
    bar.SetSkin(&rig.skin);
    ASSERT_EQ(bar.Create(nullptr), 1);
    QComboBox* box = bar.GetPresetBox()->GetCombo();
    ASSERT_EQ(box->count(), 5);
    EXPECT_EQ(box->itemText(4), "treb");

    // Moving the box's index from the program applies nothing.
    box->setCurrentIndex(3);
    for (int i = 0; i < 2 * kEqualizerBands; ++i)
        EXPECT_EQ(app.m_settings.equalizer[i], 0);

    // QComboBox sends activated for a choice made by the user, but not for setCurrentIndex, so
    // emitting it stands for the DJ's click. The preset comes from the signal's argument, here 1,
    // although the box was left at index 3.
    emit box->activated(1);
    // One row of ten gains serves both sides, and it reaches both here with the link button left
    // off.
    const int loud[10] = {9, 6, 3, -2, -3, -3, -2, 3, 6, 9};
    for (int side = 0; side < 2; ++side)
        for (int b = 0; b < 10; ++b) {
            EXPECT_EQ(bar.GetSlider(side, b)->GetValue(), loud[b]) << side << "/" << b;
            EXPECT_EQ(app.m_settings.equalizer[side * 10 + b], loud[b]);
        }
    // The valid presets are 0 to 4, so 5 is the first index past the end. It is ignored, and the
    // table keeps the 9 that preset 1 put in band 0.
    bar.ApplyPreset(5); // no such preset
    EXPECT_EQ(app.m_settings.equalizer[0], 9);
}

TEST(EqualizerBar, TheSectionGivesRangeStepsAndLabelPlaces)
{
    // The line step is the range divided by 10 and the page step the range divided by 4, both cut
    // to whole numbers: 25 gives 2 and 6. A range of 0 or below becomes 25. A range of 8 gives a
    // line step of 0, so the up key leaves the fader where it is.
    struct Case {
        const char* record;
        int range, line, page;
    } cases[] = {
        {":EQUALIZER 2 20 300 140 0\n", 20, 2, 5},
        {":EQUALIZER 2 0 300 140 0\n", 25, 2, 6},
        {":EQUALIZER 2 -3 300 140 0\n", 25, 2, 6},
        {":EQUALIZER 2 8 300 140 0\n", 8, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        // The section has no preset box, switch or link button, so this also shows that the bar
        // can be created with faders alone.
        SkinRig rig(std::string(c.record) + ":EQSLIDERS 4 30 20 80 0 -1\n");
        CDeckoraApp app;
        CEqualizerBar bar;
        bar.SetSkin(&rig.skin);
        ASSERT_EQ(bar.Create(nullptr), 1);
        CSkinSlider* s = bar.GetSlider(0, 0);
        EXPECT_EQ(s->GetMinimum(), -c.range);
        EXPECT_EQ(s->GetMaximum(), c.range);
        s->OnKey(kVkUp);
        EXPECT_EQ(s->GetValue(), c.line);
        // Back to 0, so that the page step is measured by itself and not on top of the line step.
        s->SetValue(0);
        s->OnKey(kVkPageUp);
        EXPECT_EQ(s->GetValue(), c.page);
    }

    // Two-line labels: a half step apart, the odd bands 10 pixels higher, the
    // right side's after the gap.
    SkinRig rig(kTwoSides);
    CDeckoraApp app;
    CEqualizerBar bar;
    bar.SetSkin(&rig.skin);
    ASSERT_EQ(bar.Create(nullptr), 1);
    for (int b = 0; b < 10; ++b) {
        const QRect r = bar.GetLabelRect(0, b);
        EXPECT_EQ(r.left(), 4 + 22 * b);
        EXPECT_EQ(r.top(), b % 2 ? 110 : 120);
        // The 42 of the record grows by the 2 pixels between faders to 44, two fader steps.
        // Neighbouring labels would therefore overlap by half, which is why the odd ones sit 10
        // pixels higher, at 120 - 10 = 110.
        EXPECT_EQ(r.width(), 44);
    }
    // Ten steps of 22 pixels make 220, and the gap of 62 follows, so the right side's first label
    // starts at 286.
    EXPECT_EQ(bar.GetLabelRect(1, 0).left(), 4 + 220 + 62);
}

namespace {

constexpr int kRate = 44100;

class EqualizerBarSound : public musicrig::DocOnCards {
protected:
    // Writes ten seconds of a stereo sine, the same on both channels, and lists it in the
    // document. The peak of 3000 is about 20 dB below 16-bit full scale, which leaves room for a
    // boost without clipping. The test below plays 6 seconds in all, so the tone doesn't run out.
    CMusic* AddTone(const std::string& name, double hz)
    {
        std::vector<int> samples;
        for (int i = 0; i < 10 * kRate; ++i) {
            const int v = int(std::lround(3000.0 * std::sin(2 * M_PI * hz * i / kRate)));
            samples.push_back(v);
            samples.push_back(v);
        }
        const std::string path = rig.dir.file(name);
        pcmwav::Write(path, kRate, 2, 16, samples);
        auto* m = new CMusic;
        m->SetFile(path, name, kRate, 10000, 0);
        // The index is taken before push_back, so it equals the place the media is about to get in
        // the list.
        m->SetListIndex(int(doc->m_mediaList.size()));
        doc->m_mediaList.push_back(m);
        return m;
    }

    // The left channel's amplitude of `hz` over the last half of `ms` played on card 1.
    double Heard(CMusic* m, double hz, int ms)
    {
        std::vector<int16_t> out;
        // Each pass stands for 50 ms, or 2205 frames: the card plays them, the feeder refills,
        // then the clock and the document move on. Everything is stepped by hand, so the result
        // doesn't depend on real time.
        for (int t = 0; t < ms; t += 50) {
            std::vector<int16_t> part(size_t(kRate / 20) * 2);
            musicrig::Rig::Out(rig.card1)->advance(kRate / 20, part.data());
            out.insert(out.end(), part.begin(), part.end());
            m->GetEngine()->GetFeederThread().Step();
            clock.now += 50;
            doc->ActionTick(0);
        }
        // The first half is thrown away, so that audio already queued before a change, and the
        // change itself, don't count in the measurement.
        const size_t frames = out.size() / 2, from = frames / 2;
        // This is a single Fourier bin. A sine of peak A over N frames sums to A * N / 2 whatever
        // its phase, so doubling and dividing by N gives A back. Half of 1000 ms holds 30 whole
        // cycles of 60 Hz, so no partial cycle disturbs the sum.
        std::complex<double> acc = 0.0;
        for (size_t i = from; i < frames; ++i)
            acc += double(out[2 * i]) * std::polar(1.0, -2 * M_PI * hz * double(i) / kRate);
        return 2.0 * std::abs(acc) / double(frames - from);
    }
};

} // namespace

TEST_F(EqualizerBarSound, TheBassPresetRaisesALowToneOnTheCard)
{
    SetupEqualizerBands();
    doc->SetupBeatFilters();
    SkinRig skin(kOneSide);
    CEqualizerBar bar;
    bar.SetSkin(&skin.skin);
    ASSERT_EQ(bar.Create(nullptr), 1);
    CMusic* tone = AddTone("60.wav", 60);
    ASSERT_EQ(doc->PlayMedia(tone, doc->GetMixTime()), 1);
    const double plain = Heard(tone, 60, 1000);
    // Later levels are ratios to this one and to the flat one, and they would mean nothing if the
    // card had stayed silent.
    ASSERT_GT(plain, 1000);

    // On, at the table's gains of 0.
    ClickCentre(bar.GetOnButton());
    ASSERT_EQ(app->m_settings.equalizer[kEqualizerSwitch], 1);
    // The bass preset is compared with this level, taken with the equaliser on at zero gain, so
    // that only the preset's gains make the difference.
    const double flat = Heard(tone, 60, 1000);

    emit bar.GetPresetBox()->GetCombo()->activated(2); // "bass"
    const double bass = Heard(tone, 60, 1000);
    // 4 dB is a ratio of about 1.58 in amplitude.
    EXPECT_GT(20 * std::log10(bass / flat), 4.0);

    emit bar.GetPresetBox()->GetCombo()->activated(0); // "norm"
    // Two seconds are played here, so the measured half starts a full second after the gains went
    // back to 0.
    EXPECT_NEAR(20 * std::log10(Heard(tone, 60, 2000) / flat), 0.0, 0.5);

    // Off: the music plays as it is, whatever the faders say.
    emit bar.GetPresetBox()->GetCombo()->activated(2);
    ClickCentre(bar.GetOnButton());
    // The reference is the level from before the equaliser was first switched on. The bass preset
    // was chosen again just before, so a switch that failed to bypass the gains would show up as a
    // raised tone.
    EXPECT_NEAR(20 * std::log10(Heard(tone, 60, 1000) / plain), 0.0, 0.5);
}
