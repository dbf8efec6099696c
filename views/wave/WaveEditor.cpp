#include "views/wave/WaveEditor.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "app/Media.h"
#include "app/Music.h"
#include "desk/DTableView.h"
#include "desk/MainFrame.h"
#include "desk/controls/SkinWnd.h"
#include "desk/strip/ChannelStrip.h"
#include "views/wave/PeakFileMaker.h"
#include "views/wave/WaveCursors.h"
#include "views/wave/WaveDrawing.h"
#include "views/wave/WaveOverview.h"
#include "views/wave/WaveWnd.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>
#include <filesystem>

namespace {

// The media's frame length where the editor shows it; a frame of at most this
// length is too short for a moving play line.
constexpr int kShortFrame = 200;

// The texts keep their tab and key name: Qt shows what follows the tab as the shortcut.
QAction* AddItem(QMenu* menu, const char* text, int id, bool enabled = true)
{
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setData(id);
    action->setEnabled(enabled);
    return action;
}

// An item with a check mark place, ticked when on.
QAction* AddCheck(QMenu* menu, const char* text, int id, bool on)
{
    QAction* action = AddItem(menu, text, id);
    action->setCheckable(true);
    action->setChecked(on);
    return action;
}

} // namespace

CWaveEditorMaker& CWaveEditorMaker::Instance()
{
    static CWaveEditorMaker maker;
    return maker;
}

CWaveEditorWindow* CWaveEditorMaker::NewWaveEditor()
{
    return new CWaveEditor;
}

CWaveEditor::CWaveEditor()
    : QWidget(nullptr, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
    setAutoFillBackground(true);
}

CWaveEditor::~CWaveEditor()
{
    if (m_media) {
        // Deleted without a close: the media must not keep a dangling window.
        if (m_doc)
            m_doc->RemoveWaveEditorMedia(m_media);
        if (m_media->GetAttachedWindow() == this) {
            m_media->SetAttachedWindow(nullptr);
            m_media->SetFullBufferMode(0);
        }
    }
    Detach();
}

int CWaveEditor::Create(const CWindowRect& rect, CMainWindow* parent, CMedia* media)
{
    CDeckoraApp* app = CDeckoraApp::Get();
    if (!app || !parent || !media)
        return 0;
    m_doc = app->m_pDoc;
    if (!m_doc)
        return 0;
    m_media = media;
    if (auto* frame = dynamic_cast<QWidget*>(parent)) {
        // Owned by the main window, so it goes with it; still a window of its own.
        setParent(frame, Qt::Window);
        const QPoint origin = frame->mapToGlobal(QPoint(rect.left, rect.top));
        setGeometry(origin.x(), origin.y(), rect.right - rect.left, rect.bottom - rect.top);
    } else {
        setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    }
    setWindowIcon(WaveCursors::EditorIcon());
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(8);
    setFont(f);

    m_display = new CWaveWnd(media, m_doc, this);
    m_overview = new CWaveOverview(media, m_doc, this);
    m_overview->hide();
    m_display->SetOverview(m_overview);
    connect(m_display, &CWaveWnd::captionChanged, this, &CWaveEditor::SetCaption);

    m_hbar = new QScrollBar(Qt::Horizontal, this);
    m_vbar = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar* bar : {m_hbar, m_vbar})
        bar->setTracking(false);
    connect(m_hbar, &QScrollBar::actionTriggered, this, [this](int action) { OnHorizontalAction(action); });
    connect(m_hbar, &QScrollBar::sliderReleased, this,
            [this] { OnHorizontalAction(QAbstractSlider::SliderMove, m_hbar->sliderPosition()); });
    connect(m_vbar, &QScrollBar::actionTriggered, this, [this](int action) { OnVerticalAction(action); });
    connect(m_vbar, &QScrollBar::sliderReleased, this,
            [this] { OnVerticalAction(QAbstractSlider::SliderMove, m_vbar->sliderPosition()); });

    SetCaption();
    SetUpHorizontalBar();
    SetVerticalFromFrame();
    if ((media->GetOpenFlag() & 1) && media->GetFrameLength() <= kShortFrame)
        m_display->SetTick(false);
    Layout();
    show();
    m_display->Refresh();
    return 1;
}

void CWaveEditor::Detach()
{
    m_maker.reset();
    if (m_overview) {
        m_overview->Detach();
        m_overview->hide();
    }
    if (m_display)
        m_display->Detach();
    m_allWave = false;
    m_media = nullptr;
}

int CWaveEditor::DestroyWindow()
{
    // The media is going: nothing of it may be touched after this call.
    if (m_media && m_doc)
        m_doc->RemoveWaveEditorMedia(m_media);
    Detach();
    hide();
    deleteLater();
    return 1;
}

void CWaveEditor::closeEvent(QCloseEvent* event)
{
    if (m_media) {
        if (m_doc)
            m_doc->RemoveWaveEditorMedia(m_media);
        if (m_media->GetAttachedWindow() == this)
            m_media->SetAttachedWindow(nullptr);
        m_media->SetFullBufferMode(0);
    }
    Detach();
    if (QWidget* owner = parentWidget()) {
        owner->activateWindow();
        owner->setFocus();
    }
    event->accept();
}

// ---- Layout and caption -----------------------------------------------------------------

void CWaveEditor::SetCaption()
{
    if (!m_media)
        return;
    setWindowTitle(
        QString::fromStdString(wavedraw::EditorCaption(m_media->GetTitle(), m_media->GetTagTempo(), m_media->GetFrameLength())));
}

void CWaveEditor::Layout()
{
    if (!m_display || isMinimized())
        return;
    const int barH = m_allWave ? 0 : m_hbar->sizeHint().height();
    const int barW = m_vbar->sizeHint().width();
    const int w = std::max(width() - barW, 0);
    const int h = std::max(height() - barH, 0);
    m_vbar->setGeometry(w, 0, barW, h);
    m_hbar->setVisible(!m_allWave);
    if (!m_allWave)
        m_hbar->setGeometry(0, h, w, barH);
    if (m_allWave && m_overview->isVisible()) {
        const int strip = std::min(h * 30 / 100, 100);
        const int top = h - strip + 1;
        m_display->setGeometry(0, 0, w, std::max(top, 0));
        m_overview->setGeometry(0, top, w, h - top);
    } else {
        m_display->setGeometry(0, 0, w, h);
    }
}

void CWaveEditor::resizeEvent(QResizeEvent*)
{
    Layout();
}

void CWaveEditor::SetUpHorizontalBar()
{
    if (!m_media || !m_hbar)
        return;
    const int length = std::max(m_media->GetEndPos() - m_media->GetStartPos(), 0);
    m_hbar->setRange(0, length);
    m_hbar->setPageStep(std::max(m_media->GetFrameLength(), 1));
    m_hbar->setValue(m_media->GetPosition());
}

void CWaveEditor::SetVerticalFromFrame()
{
    if (!m_media || !m_vbar)
        return;
    m_vbar->setRange(kMinFrame, kMaxFrame);
    m_vbar->setPageStep(100);
    m_vbar->setValue(kMaxFrame + kMinFrame - m_media->GetFrameLength());
}

// ---- Scroll bars -----------------------------------------------------------------------

int CWaveEditor::CurrentPosition() const
{
    auto* music = dynamic_cast<CMusic*>(m_media);
    if (music && music->IsPaused())
        return music->GetPausePosition();
    return m_media->GetPosition();
}

void CWaveEditor::OnHorizontalAction(int action, int trackPosition)
{
    if (!m_media || !m_doc || m_allWave)
        return;
    const int length = std::max(m_media->GetEndPos() - m_media->GetStartPos(), 0);
    const int frame = m_media->GetFrameLength();
    const double tempo = m_media->GetTagTempo() != 0.0f ? m_media->GetTagTempo() : 100.0;
    const int beat = static_cast<int>(60000.0 / tempo);
    int pos = CurrentPosition();
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (pos < 6)
            return m_hbar->setSliderPosition(m_hbar->value());
        pos -= beat;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (pos >= length - 10)
            return m_hbar->setSliderPosition(m_hbar->value());
        pos += beat;
        break;
    case QAbstractSlider::SliderPageStepSub:
        if (pos < 6)
            return m_hbar->setSliderPosition(m_hbar->value());
        pos -= frame;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (pos >= length - 10)
            return m_hbar->setSliderPosition(m_hbar->value());
        pos += frame;
        break;
    case QAbstractSlider::SliderMove:
        // Only the released thumb counts; tracking moves are ignored.
        if (m_hbar->isSliderDown())
            return;
        pos = frame > 0 ? trackPosition / frame * frame : trackPosition;
        break;
    default:
        return;
    }
    pos = std::clamp(pos, 0, length);
    m_doc->SeekMedia(m_media, m_doc->GetMixTime(), pos);
    m_hbar->setSliderPosition(pos);
    m_hbar->setValue(pos);
}

void CWaveEditor::OnVerticalAction(int action, int trackPosition)
{
    if (!m_media || !m_doc)
        return;
    const int current = m_media->GetFrameLength();
    int length = current;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        if (current <= kMaxFrame - 1)
            length = current + 1;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        if (current > kMinFrame)
            length = current - 10;
        break;
    case QAbstractSlider::SliderPageStepSub:
        if (current <= kMaxFrame - 1)
            length = current + 50;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        if (current > kMinFrame)
            length = current - 50;
        break;
    case QAbstractSlider::SliderMove:
        if (m_vbar->isSliderDown())
            return;
        length = kMaxFrame + kMinFrame - trackPosition;
        break;
    default:
        return;
    }
    length = std::clamp(length, kMinFrame, kMaxFrame);
    // The bar follows with the frame-length code the media sends back.
    m_vbar->setSliderPosition(kMaxFrame + kMinFrame - length);
    if (length != current)
        m_doc->SetMediaFrameLength(m_media, length);
}

// ---- Media codes -----------------------------------------------------------------------

void CWaveEditor::OnMediaNotify(int value, int code)
{
    if (!m_media)
        return;
    switch (code) {
    case 0:
        if (value == 0) {
            m_overview->FreeData();
            m_display->Detach();
        }
        break;
    case 2:
        m_lastState = 2;
        break;
    case 3:
    case 11:
        m_lastState = code;
        m_display->Refresh();
        break;
    case 7:
        if (!m_allWave) {
                    m_hbar->setValue(value);
                }
        m_display->SetPositionText(value);
        m_display->ShowFrameAt(value);
        m_overview->SetCursorPosition(value);
        m_display->Refresh();
        break;
    case 8:
        SetVerticalFromFrame();
        SetUpHorizontalBar();
        if (m_media->GetFrameLength() <= kShortFrame)
            m_display->SetTick(false);
        m_display->Refresh();
        SetCaption();
        break;
    case 9:
        SetCaption();
        break;
    case 10:
        OnMediaProcessed();
        break;
    case 12:
        m_display->Refresh();
        break;
    case 512:
        if (m_lastState != 512 && m_display->GetMouseMode() == CWaveWnd::kMouseNone) {
            m_display->SetPositionText(m_media->GetFrameStartTime());
            m_display->Refresh();
        }
        m_lastState = 512;
        break;
    default:
        break;
    }
}

void CWaveEditor::OnMediaPosition(int, int, int position)
{
    if (!m_media)
        return;
    const int moved = m_display->UpdatePlayLine();
    if (m_overview->isVisible())
        m_overview->SetCursorPosition(position);
    if (moved && !m_allWave) {
            m_hbar->setValue(m_media->GetPosition());
        }
}

void CWaveEditor::OnMediaProcessed() {}

// ---- All Wave --------------------------------------------------------------------------

void CWaveEditor::ToggleAllWave()
{
    if (!m_media || m_maker)
        return;
    if (m_overview->isVisible()) {
        m_allWave = false;
        SetUpHorizontalBar();
        m_overview->hide();
        m_overview->FreeData();
        Layout();
        return;
    }
    auto* music = dynamic_cast<CMusic*>(m_media);
    if (!music)
        return;
    std::error_code ec;
    if (!std::filesystem::exists(music->GetPeakFileName(), ec)) {
        m_maker = std::make_unique<CPeakFileMaker>(*music);
        connect(m_maker.get(), &CPeakFileMaker::progress, this, &CWaveEditor::OnPeakProgress);
        connect(m_maker.get(), &CPeakFileMaker::finished, this, &CWaveEditor::OnPeakFinished);
        m_maker->Start();
        return;
    }
    ShowOverview();
}

void CWaveEditor::OnPeakProgress(int percent)
{
    setWindowTitle(QStringLiteral("Creating peak %1%").arg(percent));
}

void CWaveEditor::OnPeakFinished(bool ok)
{
    std::unique_ptr<CPeakFileMaker> maker = std::move(m_maker);
    if (ok && m_media) {
        m_media->SetPeakMaximum(maker->GetPeakMaximum());
        if (m_doc)
            m_doc->SetModifiedFlag();
        ShowOverview();
    }
    SetCaption();
}

bool CWaveEditor::ShowOverview()
{
    m_allWave = true;
    Layout();
    m_overview->show();
    Layout();
    if (!m_overview->LoadPeaks()) {
        // Without a readable peak file the editor stays as it was.
        m_overview->hide();
        m_allWave = false;
        Layout();
        return false;
    }
    m_overview->SetCursorPosition(m_media->GetAbsolutePosition());
    m_overview->update();
    return true;
}

// ---- Commands, keys, menu, focus -------------------------------------------------------

void CWaveEditor::RunCommand(int id)
{
    if (!m_media)
        return;
    CScratchSettings& s = CWaveWnd::Settings();
    if (id == ID_ALL_WAVE)
        ToggleAllWave();
    else if (id >= 32070 && id <= 32073)
        m_display->SetDisplayMode(id);
    else if (id == ID_TICK)
        m_display->ToggleTick();
    else if (id >= CWaveWnd::kToolScratch && id <= CWaveWnd::kToolLocation)
        m_display->SetTool(id);
    else if (id >= ID_VOLUME_FAST && id <= ID_VOLUME_FAST + 2)
        s.volumeMode = id - ID_VOLUME_FAST;
    else if (id >= ID_MOVE_FAST && id <= ID_MOVE_FAST + 2)
        s.moveMode = id - ID_MOVE_FAST;
    else if (id >= ID_DOWN_FAST && id <= ID_DOWN_FAST + 2)
        s.downMode = id - ID_DOWN_FAST;
    else if (id == ID_SCRATCH_STOP)
        s.stopSwitch = !s.stopSwitch;
    else if (id == CWaveWnd::ID_MARK)
        m_display->Mark();
    else if (id == CWaveWnd::ID_NORMALIZE || id == CWaveWnd::ID_DC_BIAS || id == CWaveWnd::ID_PROCESS ||
             id == CWaveWnd::ID_BPM_SAVE)
        m_display->RunFrameCommand(id);
    else if (id == CWaveWnd::ID_WAVE_SAVE)
        m_display->SaveFrame();
    else if (id == CWaveWnd::ID_EDIT_LOCATION)
        m_display->EditLocations();
    else if (id >= CWaveWnd::ID_GO_LOCATION && id < CWaveWnd::ID_GO_LOCATION + 10)
        m_display->GoToLocation(id);
    else if (id >= ID_STORE_LOCATION && id < ID_STORE_LOCATION + 10) {
        m_display->Locations().Store(id - ID_STORE_LOCATION, m_media->GetPosition());
        m_display->Refresh();
    }
    else if (id == ID_PLAY || id == ID_STOP || id == ID_FRAME) {
        CChannelStrip* strip = MediaStrip();
        if (!strip)
            return;
        if (id == ID_PLAY)
            strip->Play();
        else if (id == ID_STOP)
            strip->StopOrClose(0);
        else
            strip->PlayFrame();
    }
}

CDTableView* CWaveEditor::Table()
{
    CDeckoraApp* app = CDeckoraApp::Get();
    return app ? dynamic_cast<CDTableView*>(app->m_pTableView) : nullptr;
}

int CWaveEditor::MediaSlot() const
{
    // The slot that holds the media: a channel number past the strips wraps onto
    // another strip, and strip 0 would be another deck's track.
    return m_media && m_doc ? m_doc->FindChannelOfMedia(m_media) : -1;
}

CChannelStrip* CWaveEditor::MediaStrip() const
{
    CDTableView* table = Table();
    const int slot = MediaSlot();
    return table && slot >= 0 ? table->GetStrip(slot) : nullptr;
}

QMenu* CWaveEditor::BuildMenu()
{
    auto* menu = new QMenu(this);
    const CScratchSettings& s = CWaveWnd::Settings();
    const bool paused = m_display->IsPausedOnFrame();
    const int tool = m_display->GetTool();
    const bool running = m_media && m_media->IsPlaying() && !m_media->IsPaused();
    AddCheck(menu, "&All Wave\tA", ID_ALL_WAVE, m_allWave);
    menu->addSeparator();
    const char* modes[] = {"&Left", "&Right", "&Stereo", "&2 channels\t2"};
    for (int i = 0; i < 4; ++i)
        AddCheck(menu, modes[i], 32070 + i, s.displayMode == i);
    AddCheck(menu, "&Tick\tT", ID_TICK, m_display->IsTickOn());
    menu->addSeparator();
    AddCheck(menu, "&Scratch\tS", CWaveWnd::kToolScratch, tool == CWaveWnd::kToolScratch);
    AddCheck(menu, "&Location\tL", CWaveWnd::kToolLocation, tool == CWaveWnd::kToolLocation);
    AddCheck(menu, "&Selection\tI", CWaveWnd::kToolSelection, tool == CWaveWnd::kToolSelection);
    menu->addSeparator();
    AddCheck(menu, "&Play\tEnter", ID_PLAY, running);
    AddCheck(menu, "&Stop\tBackSpace", ID_STOP, !running && !paused);
    AddCheck(menu, "&Frame\tSpace", ID_FRAME, paused);
    menu->addSeparator();
    QMenu* scratch = menu->addMenu(QStringLiteral("S&cratch"));
    const char* volumes[] = {"&Fast Volume Change", "&Slow Volume Change", "&No Volume Change"};
    for (int i = 0; i < 3; ++i)
        AddCheck(scratch, volumes[i], ID_VOLUME_FAST + i, s.volumeMode == i);
    scratch->addSeparator();
    const char* moves[] = {"&Fast Move", "&Medium Move", "&Slow Move"};
    for (int i = 0; i < 3; ++i)
        AddCheck(scratch, moves[i], ID_MOVE_FAST + i, s.moveMode == i);
    scratch->addSeparator();
    const char* downs[] = {"&Fast Down", "&Slow Down", "&No Down"};
    for (int i = 0; i < 3; ++i)
        AddCheck(scratch, downs[i], ID_DOWN_FAST + i, s.downMode == i);
    scratch->addSeparator();
    AddCheck(scratch, "&Stop", ID_SCRATCH_STOP, s.stopSwitch != 0);
    menu->addSeparator();
    AddItem(menu, "&Mark\tM", CWaveWnd::ID_MARK);
    AddItem(menu, "&Normalize\tN", CWaveWnd::ID_NORMALIZE, paused);
    AddItem(menu, "&Dc bias\tD", CWaveWnd::ID_DC_BIAS, paused);
    AddItem(menu, "&Process Effects \tP", CWaveWnd::ID_PROCESS, paused);
    AddItem(menu, "&Wave Save\tW", CWaveWnd::ID_WAVE_SAVE);
    AddItem(menu, "&Bpm Save\tB", CWaveWnd::ID_BPM_SAVE, paused && !m_display->HasSelection());
    AddItem(menu, "&Edit location\tE", CWaveWnd::ID_EDIT_LOCATION);
    connect(menu, &QMenu::triggered, this, [this](QAction* a) { RunCommand(a->data().toInt()); });
    return menu;
}

void CWaveEditor::contextMenuEvent(QContextMenuEvent* event)
{
    if (!m_media)
        return;
    QMenu* menu = BuildMenu();
    const QPoint at =
        event->reason() == QContextMenuEvent::Keyboard ? mapToGlobal(QPoint(5, 5)) : event->globalPos();
    menu->exec(at);
    delete menu;
}

void CWaveEditor::keyPressEvent(QKeyEvent* event)
{
    if (!m_media) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F10) {
        const int i = key - Qt::Key_F1;
        if (mods & Qt::ShiftModifier)
            return RunCommand(CWaveWnd::ID_GO_LOCATION + i);
        if (mods & Qt::ControlModifier)
            return RunCommand(ID_STORE_LOCATION + i);
    }
    // The selected strip first: Enter, Backspace and Space play, stop and loop the frame there.
    if (CDTableView* table = Table(); table && table->ForwardKey(CSkinWnd::VirtualKey(event), event->isAutoRepeat() ? 1 : 0, 0))
        return;
    if (key == Qt::Key_A && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
        return ToggleAllWave();
    if (key >= 0x30 && key <= 0x5A && !(mods & (Qt::ControlModifier | Qt::AltModifier)))
        return m_display->OnKey(key);
    QWidget::keyPressEvent(event);
}

void CWaveEditor::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (!m_media)
        return;
    if (CDTableView* table = Table())
        table->SelectStrip(MediaSlot() + 1);
    m_display->ShowSelectionTempo();
}

void CWaveEditor::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (CMainFrame* frame = CMainFrame::Get())
        frame->ShowRecordText({});
}
