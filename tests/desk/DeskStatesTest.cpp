// States at a glance on the real desk: PLAY/PAUSE lit green while its media
// plays, amber while paused, dark when stopped, each far from the unlit
// buttons in lightness; a checked tool-bar button unlike a hovered one.
#include "desk/StartupFixture.h"

#include "desk/MainToolBar.h"
#include "desk/SkinTables.h"
#include "desk/controls/SkinButton.h"
#include "desk/pictures/BuiltInPictures.h"
#include "desk/strip/ChannelStrip.h"
#include "support/MediaMaker.h"

#include "ClickCentre.h"

#include "app/LocationList.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QToolButton>
#include <QWindow>

namespace {

// The mean lightness of a widget's face, its edge left out.
int FaceLightness(QWidget* w)
{
    // Grabbing renders the widget as it would be painted now, so the result follows its current
    // state without a look at the screen.
    const QImage image = w->grab().toImage();
    long sum = 0, n = 0;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x, ++n)
            sum += image.pixelColor(x, y).lightness();
    // A widget no more than 6 pixels wide or high has no face inside the 3 pixel margin, and 0 is
    // returned instead of dividing by zero.
    return n ? int(sum / n) : 0;
}

// The test tone added to the base and loaded on a strip: that strip.
CChannelStrip* ToneOnAStrip(CDeckoraDoc* doc, CDTableView* table, CMedia** media)
{
    // Any failed step gives nullptr, which the callers assert on. The channel is looked up from
    // the media afterwards, so the strip is the one the tone really landed on.
    const std::string path = mediamaker::Library::Get().Path("tone.wav");
    if (path.empty() || doc->AddMediaFile(path, -1, media, nullptr) != 1 || doc->LoadMediaIntoChannel(*media, 1) != 1)
        return nullptr;
    return table->GetStrip(doc->FindChannelOfMedia(*media));
}

} // namespace

TEST_F(StartupTest, PlayPauseLightsGreenPlayingAmberPausedAndDarkStopped)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    CMedia* media = nullptr;
    CChannelStrip* strip = ToneOnAStrip(doc, Table(), &media);
    ASSERT_NE(strip, nullptr);
    auto* playPause = dynamic_cast<CSkinButton*>(strip->GetControl(CH_PLAYPAUSE));
    auto* cue = dynamic_cast<CSkinButton*>(strip->GetControl(CH_CUE));
    ASSERT_TRUE(playPause && cue);
    // CUE on the same strip serves as the reference for an unlit button, so the limits hold
    // relative to the skin and not as fixed lightness values. Off must stay within 25 of it and
    // lit must exceed it by more than 35, so no reading passes as both.
    const int unlit = FaceLightness(cue);
    EXPECT_FALSE(playPause->IsLit());
    EXPECT_LT(std::abs(FaceLightness(playPause) - unlit), 25);

    struct Step {
        const char* what;
        std::function<bool()> reached;
        bool lit;
        unsigned colour;
    };
    // Each step is one click on the same button. "Paused" only waits for the media not to play,
    // which would also fit a stop; the amber colour checked afterwards tells the two apart.
    const Step steps[] = {
        {"playing", [&] { return media->IsPlaying() != 0; }, true, DeskColour::kPlaying},
        {"paused", [&] { return !media->IsPlaying(); }, true, DeskColour::kPaused},
        {"playing again", [&] { return media->IsPlaying() != 0; }, true, DeskColour::kPlaying},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ClickCentre(playPause);
        // The media is waited for first: from the second step on the button is already lit, so
        // IsLit alone would pass before the click had taken effect.
        ASSERT_TRUE(PumpUntil(step.reached, 5000));
        ASSERT_TRUE(PumpUntil([&] { return playPause->IsLit() == step.lit; }, 2000));
        EXPECT_EQ(playPause->StateColour(), QColor::fromRgb(step.colour));
        EXPECT_GT(FaceLightness(playPause) - unlit, 35); // on and off differ in lightness, not only in hue
    }
    doc->StopMedia(media, doc->GetMixTime());
    // Both conditions are needed, since a paused media does not play either but keeps its button
    // lit.
    ASSERT_TRUE(PumpUntil([&] { return !media->IsPlaying() && !playPause->IsLit(); }, 5000));
    EXPECT_LT(std::abs(FaceLightness(playPause) - unlit), 25);
    // Adding the tone marked the document as changed; clearing the flag leaves nothing unsaved
    // when the desk closes.
    doc->SetModifiedFlag(0);
}

TEST_F(StartupTest, ACheckedToolBarButtonIsLitNotHovered)
{
    ASSERT_EQ(Start(), 1);
    CMainToolBar* bar = Frame()->findChild<CMainToolBar*>();
    ASSERT_NE(bar, nullptr);
    bar->show();
    QToolButton* checkedButton = nullptr;
    QToolButton* plainButton = nullptr;
    // Takes the first visible button of each kind. Separators and other widgets in the bar are no
    // QToolButton, so the cast gives null and they are skipped.
    for (QAction* action : bar->actions()) {
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        if (!button || !button->isVisible())
            continue;
        if (action->isCheckable() && !checkedButton)
            checkedButton = button;
        else if (!action->isCheckable() && !plainButton)
            plainButton = button;
    }
    ASSERT_TRUE(checkedButton && plainButton);
    const int off = FaceLightness(checkedButton);
    // setChecked emits toggled but not triggered, so the look changes without the action being
    // triggered as by a click. It is set back before the hover is measured.
    checkedButton->defaultAction()->setChecked(true);
    const int on = FaceLightness(checkedButton);
    checkedButton->defaultAction()->setChecked(false);
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), plainButton->mapToGlobal(QPointF(5, 5)));
    QCoreApplication::sendEvent(plainButton, &enter);
    // Qt's styles take the hover state from this attribute, and no real pointer is over the
    // button, so it is set by hand along with the enter event.
    plainButton->setAttribute(Qt::WA_UnderMouse, true);
    const int hovered = FaceLightness(plainButton);
    EXPECT_GT(on - off, 40);
    EXPECT_GT(on - hovered, 30);
}

TEST_F(StartupTest, ARightClickOnALocationStoresItWithoutAMenuAndMarksItAndALeftClickSeeksThere)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    CMedia* media = nullptr;
    CChannelStrip* strip = ToneOnAStrip(doc, Table(), &media);
    ASSERT_NE(strip, nullptr);
    // The offset 2 is the third location button, which matches index 2 in the media's location
    // list below.
    auto* location = dynamic_cast<CSkinButton*>(strip->GetControl(CH_LOCATION1 + 2));
    ASSERT_NE(location, nullptr);
    location->show();
    EXPECT_FALSE(location->IsLit());

    doc->SeekMedia(media, doc->GetMixTime(), 1500);
    // The seek takes effect only while events are pumped, so the right click must wait until the
    // position is there to be stored.
    ASSERT_TRUE(PumpUntil([&] { return std::abs(media->GetPosition() - 1500) < 30; }, 5000));
    // The right click as the window system gives it: press, release, then the menu event.
    const QPointF at(location->width() / 2.0, location->height() / 2.0);
    const QPointF global = location->mapToGlobal(at);
    // The buttons argument is the state after the event: the right button is held during the press
    // and no button is left at the release.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(location, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(location, &release);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at.toPoint(), global.toPoint());
    QCoreApplication::sendEvent(location, &menu);
    // Gives a menu time to open, so that finding no popup means something.
    Pump(50);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(location->IsPushedLook());
    // A reference to the media's own list, so the later checks read the list as it is then.
    const CLocationList& locations = media->GetLocations();
    ASSERT_GE(locations.GetCount(), 3);
    EXPECT_NEAR(locations.GetPosition(2), 1500, 30);
    EXPECT_TRUE(location->IsLit()); // stored: marked from the media

    // Moves away from the stored place first; otherwise the left click could seem to work without
    // seeking.
    doc->SeekMedia(media, doc->GetMixTime(), 0);
    ASSERT_TRUE(PumpUntil([&] { return media->GetPosition() < 30; }, 5000));
    ClickCentre(location);
    EXPECT_TRUE(PumpUntil([&] { return std::abs(media->GetPosition() - locations.GetPosition(2)) < 30; }, 5000))
        << media->GetPosition();
    // A location the list editor frees loses its mark.
    media->GetLocations().At(2).Free();
    // The list was changed directly on the media, so the strip is told to refresh before its mark
    // is checked.
    strip->RefreshPosition();
    EXPECT_FALSE(location->IsLit());
    doc->SetModifiedFlag(0);
}

TEST_F(StartupTest, TheTitleMarkFollowsAChangeAndASave)
{
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    // Saving under a name first gives a clean starting point, so the star seen later can only come
    // from the added media.
    ASSERT_EQ(doc->OnSaveDocument(m_config.file("night.tvl")), 1);
    // Read from the QWindow, where Qt has already resolved a "[*]" placeholder. Without a window
    // the text is empty, and as an empty text has no star either, the first wait also asks for a
    // title.
    const auto shown = [this] { return Frame()->windowHandle() ? Frame()->windowHandle()->title() : QString(); };
    ASSERT_TRUE(PumpUntil([&] { return !shown().isEmpty() && !shown().contains(QLatin1Char('*')); }, 5000))
        << shown().toStdString();
    CMedia* media = nullptr;
    ASSERT_EQ(doc->AddMediaFile(mediamaker::Library::Get().Path("tone.wav"), -1, &media, nullptr), 1);
    ASSERT_TRUE(doc->IsModified());
    EXPECT_TRUE(PumpUntil([&] { return shown().contains(QLatin1Char('*')); }, 5000)) << shown().toStdString();
    Frame()->FindCommand(57603)->trigger(); // File Save
    // The flag is checked straight after the command, while the title is given time to follow.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(PumpUntil([&] { return !shown().contains(QLatin1Char('*')); }, 5000)) << shown().toStdString();
}

TEST_F(StartupTest, ASkinThatNamesItsLitColourKeepsIt)
{
    // The user's skin: the built-in description with PLAY/PAUSE lit in its own cyan.
    QFile builtIn(QStringLiteral(":/TLCONFIG/401"));
    ASSERT_TRUE(builtIn.open(QIODevice::ReadOnly));
    // Latin-1 maps each byte to one character and back, so the rest of the description is written
    // out unchanged.
    QString text = QString::fromLatin1(builtIn.readAll());
    const QString plain = QStringLiteral("\"Play or pause\"");
    ASSERT_TRUE(text.contains(plain));
    // The colour goes in front of the text that marks PLAY/PAUSE. PLAY gets none and so shows the
    // default in the same run.
    text.replace(plain, QStringLiteral("RGB(20,200,210) ") + plain);
    {
        // The inner block closes the file, and so flushes it, before Start runs; the skin has to
        // be complete by then.
        QFile skin(QString::fromStdString(m_program.file("tlconfig.ini")));
        ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
        skin.write(text.toLatin1());
    }
    ASSERT_EQ(Start(), 1);
    CDeckoraDoc* doc = m_app->m_pDoc;
    CMedia* media = nullptr;
    CChannelStrip* strip = ToneOnAStrip(doc, Table(), &media);
    ASSERT_NE(strip, nullptr);
    auto* playPause = dynamic_cast<CSkinButton*>(strip->GetControl(CH_PLAYPAUSE));
    auto* play = dynamic_cast<CSkinButton*>(strip->GetControl(CH_PLAY));
    ASSERT_TRUE(playPause && play);
    ClickCentre(playPause);
    // One click on PLAY/PAUSE lights PLAY as well, so both colours can be compared in the same
    // state.
    ASSERT_TRUE(PumpUntil([&] { return media->IsPlaying() && playPause->IsLit() && play->IsLit(); }, 5000));
    // The skin's colour where it names one, the desk's green where it does not.
    EXPECT_EQ(playPause->StateColour(), QColor(20, 200, 210));
    EXPECT_EQ(play->StateColour(), QColor::fromRgb(DeskColour::kPlaying));
    const QImage face = playPause->grab().toImage();
    // Checks the painted pixel as well as the reported colour, in the middle near the top edge;
    // the mask drops the alpha byte.
    EXPECT_EQ(face.pixelColor(face.width() / 2, 4).rgb() & 0xFFFFFF, QColor(20, 200, 210).rgb() & 0xFFFFFF);
    doc->StopMedia(media, doc->GetMixTime());
    doc->SetModifiedFlag(0);
}
