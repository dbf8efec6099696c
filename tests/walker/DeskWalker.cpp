/*
 * Drives the whole program inside this process with random user actions drawn from a seed. Run
 * starts the program and repeats Step until the time or step limit; a step draws a weighted
 * action, sends it as Qt events, then waits until menus and dialogs are gone. Random choices go
 * through Pick, so adding, removing or reordering a draw changes what a given seed does from there
 * on. The program can be closed and rebuilt in the middle of a walk, so the frame is looked up
 * afresh through Frame instead of being kept. Problems are counted as findings, and Run returns
 * their number together with the watchdog's.
 */
#include "walker/DeskWalker.h"

#include "app/DeckoraApp.h"
#include "app/DeckoraDoc.h"
#include "desk/MainFrame.h"
#include "desk/MainToolBar.h"
#include "views/DeckoraView.h"
#include "walker/WalkerAnswerer.h"
#include "walker/WalkerBase.h"
#include "walker/WalkerWatchdog.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// Commands a DJ reaches often: transport, record, reload, files.
const int kFavouriteCommands[] = {8049, 8051, 8050, 8052, 8053, 8054, 8055, 8056, 8057, 8057, 8059, 8060,
                                  32300, 32221, 32222, 57600, 57601, 57603, 57604, 8064, 8065, 8116, 8117};

// The same digit exists on the main block and on the keypad, and Qt tells them apart only by a
// modifier; keypad makes DoKey add it.
struct KeyChoice {
    Qt::Key key;
    bool keypad;
};

const KeyChoice kKeys[] = {
    {Qt::Key_F1, false},       {Qt::Key_F2, false},        {Qt::Key_F3, false},       {Qt::Key_F4, false},
    {Qt::Key_F5, false},       {Qt::Key_F6, false},        {Qt::Key_F7, false},       {Qt::Key_F8, false},
    {Qt::Key_F9, false},       {Qt::Key_F10, false},       {Qt::Key_F11, false},      {Qt::Key_F12, false},
    {Qt::Key_0, true},         {Qt::Key_1, true},          {Qt::Key_2, true},         {Qt::Key_3, true},
    {Qt::Key_4, true},         {Qt::Key_5, true},          {Qt::Key_6, true},         {Qt::Key_7, true},
    {Qt::Key_8, true},         {Qt::Key_9, true},          {Qt::Key_Plus, true},      {Qt::Key_Minus, true},
    {Qt::Key_Asterisk, true},  {Qt::Key_Slash, true},      {Qt::Key_Enter, true},     {Qt::Key_Period, true},
    {Qt::Key_Space, false},    {Qt::Key_Return, false},    {Qt::Key_Escape, false},   {Qt::Key_Delete, false},
    {Qt::Key_Insert, false},   {Qt::Key_Home, false},      {Qt::Key_End, false},      {Qt::Key_PageUp, false},
    {Qt::Key_PageDown, false}, {Qt::Key_Left, false},      {Qt::Key_Right, false},    {Qt::Key_Up, false},
    {Qt::Key_Down, false},     {Qt::Key_Tab, false},       {Qt::Key_Backspace, false}, {Qt::Key_A, false},
    {Qt::Key_C, false},        {Qt::Key_N, false},         {Qt::Key_O, false},        {Qt::Key_P, false},
    {Qt::Key_S, false},        {Qt::Key_V, false},         {Qt::Key_X, false},        {Qt::Key_Z, false},
    {Qt::Key_1, false},        {Qt::Key_5, false},         {Qt::Key_9, false},
};

// NoModifier stands three times among seven entries, so three draws in seven give a plain key.
const Qt::KeyboardModifiers kModifiers[] = {
    Qt::NoModifier,   Qt::NoModifier,     Qt::NoModifier, Qt::ControlModifier, Qt::ShiftModifier,
    Qt::AltModifier, Qt::ControlModifier | Qt::ShiftModifier,
};

// Drops the mnemonic marks, so that "&File" is logged as "File".
std::string Text(const QString& text)
{
    std::string s = text.toStdString();
    s.erase(std::remove(s.begin(), s.end(), '&'), s.end());
    return s;
}

} // namespace

DeskWalker::DeskWalker(const Options& options, WalkerBase& base)
    : m_options(options), m_base(base), m_random(options.seed)
{
    // The weights are relative and add up to 110, so a click comes about once in five steps and a
    // restart once in 110. Draw walks the table in this order, so moving a row changes what a seed
    // replays.
    m_table = {
        {Kind::Menu, 12, "menu"},           {Kind::Command, 10, "command"},      {Kind::ToolButton, 8, "tool-button"},
        {Kind::ChannelCount, 2, "channels"}, {Kind::Click, 22, "click"},         {Kind::Drag, 10, "drag"},
        {Kind::Wheel, 6, "wheel"},          {Kind::ContextMenu, 6, "context-menu"}, {Kind::Key, 14, "key"},
        {Kind::DropFiles, 5, "drop-files"}, {Kind::RowDrag, 6, "row-drag"},      {Kind::Idle, 6, "idle"},
        {Kind::CloseWindow, 2, "close-window"}, {Kind::Restart, 1, "restart"},
    };
    m_watchdog = std::make_unique<WalkerWatchdog>(options.stallMs, options.hangMs, options.maxRssMb, options.gapMs);
    // Both callbacks capture this, so the answerer must not outlive the walker.
    m_answerer = std::make_unique<WalkerAnswerer>(
        m_random, m_base, [this](const std::string& text) { Log(text); },
        [this](const std::string& kind, const std::string& text) { Finding(kind, text); });
}

DeskWalker::~DeskWalker()
{
    // The program goes first: StopProgram still uses the watchdog, the tick connection holds a
    // bare pointer to it, and questions raised by the close need the answerer.
    StopProgram();
    m_answerer.reset();
    m_watchdog.reset();
}

// Flushed at once, so the last line is already out if the program crashes or hangs. Step prints
// the start of its line without a newline, and the action's first Log call completes it.
void DeskWalker::Log(const std::string& text)
{
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
}

// Takes the context from m_step, so that has to be set before anything that may report.
void DeskWalker::Finding(const std::string& kind, const std::string& text)
{
    ++m_findings;
    std::printf("FINDING %s: %s (during %s)\n", kind.c_str(), text.c_str(), m_step.c_str());
    std::fflush(stdout);
}

// Gives 0 to count - 1. For a count of 0 it still returns 0, so callers must check for an empty
// list before indexing; for 0 or 1 no random number is used up.
int DeskWalker::Pick(int count)
{
    return count <= 1 ? 0 : std::uniform_int_distribution<int>(0, count - 1)(m_random);
}

// Pick(100) gives 0 to 99, so Chance(25) holds for the 25 values 0 to 24.
bool DeskWalker::Chance(int percent)
{
    return Pick(100) < percent;
}

// A button's own text wins over its tooltip, which is cut to 30 characters. A button reads like
// "QPushButton#ok 'Play' in QFrame".
std::string DeskWalker::Name(QWidget* widget)
{
    std::string name = widget->metaObject()->className();
    if (!widget->objectName().isEmpty())
        name += "#" + widget->objectName().toStdString();
    if (auto* button = qobject_cast<QAbstractButton*>(widget); button && !button->text().isEmpty())
        name += " '" + Text(button->text()) + "'";
    else if (!widget->toolTip().isEmpty())
        name += " '" + Text(widget->toolTip().left(30)) + "'";
    if (QWidget* parent = widget->parentWidget())
        name += std::string(" in ") + parent->metaObject()->className();
    return name;
}

// Null when there is no program or its main window is not a CMainFrame. Call it again after events
// have run, as they may have closed the window.
CMainFrame* DeskWalker::Frame() const
{
    return m_app ? dynamic_cast<CMainFrame*>(m_app->m_pMainFrame) : nullptr;
}

// Keeps handling events until the time is up, so anything may happen inside: widgets can be
// deleted and dialogs can open. Callers that use a widget afterwards hold it in a QPointer. One
// slow handler can make the wait longer than ms.
void DeskWalker::Pump(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Builds a new program object and leaves the watchdog armed only when the start is complete. False
// means that no usable main window came up.
bool DeskWalker::StartProgram()
{
    ++m_starts;
    m_watchdog->Arm(false);
    QElapsedTimer took;
    took.start();
    // A base file that does not exist yet marks the very first start, which runs without
    // arguments.
    const bool first = !std::filesystem::exists(m_base.BasePath());
    std::vector<std::string> args;
    if (!first)
        args.push_back(m_base.BasePath());
    m_app = std::make_unique<CDeckoraApp>();
    m_app->SetProgramDirectory(m_base.ProgramFolder());
    // A refused base is only logged, and a fresh object is tried without one. Only a second
    // refusal counts as a finding.
    if (!m_app->InitInstance(args)) {
        Log("  the program refused to start with " + (args.empty() ? std::string("no base") : args[0]));
        m_app->ExitInstance();
        m_app = std::make_unique<CDeckoraApp>();
        m_app->SetProgramDirectory(m_base.ProgramFolder());
        if (!m_app->InitInstance({})) {
            Finding("start", "the program does not start");
            m_app->ExitInstance();
            m_app.reset();
            return false;
        }
    }
    if (first) {
        // The base is written once, then opened the way the DJ opens it, so every
        // window shows what the base holds.
        m_base.FillAndSave(*m_app);
        StopProgram();
        // The filling run is not a start of its own: the count goes 1, 0, and back to 1 in the
        // nested call. That call takes the other branch because the base file now exists, so the
        // recursion relies on FillAndSave having written it.
        --m_starts;
        return StartProgram();
    }
    if (CMainFrame* frame = Frame()) {
        frame->show();
        frame->activateWindow();
    }
    Pump(100);
    if (took.elapsed() > 5000)
        Log("  slow start: the program took " + std::to_string(took.elapsed()) + " ms to start");
    // The tick is connected before the watchdog is armed, so that beats can reach it from the
    // first moment it watches.
    HookTick();
    m_watchdog->Arm(true);
    return Frame() != nullptr;
}

// Feeds the watchdog from the frame's own 50 ms timer, found by its interval among the direct
// children. If that interval changes, this number must follow or the beats stop. The connection
// ends with the frame, so each start has to make it again.
void DeskWalker::HookTick()
{
    CMainFrame* frame = Frame();
    if (!frame)
        return;
    for (QTimer* timer : frame->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
        if (timer->interval() == 50)
            QObject::connect(timer, &QTimer::timeout, frame, [w = m_watchdog.get()] { w->Beat(); });
}

// Closes the window as a user would, then tears the program down whether or not the close worked.
// Without a program it only disarms the watchdog, so a second call does no harm.
void DeskWalker::StopProgram()
{
    m_watchdog->Arm(false);
    if (!m_app)
        return;
    for (int attempt = 0; attempt < 3; ++attempt) {
        CMainFrame* frame = Frame();
        if (!frame || !frame->isVisible())
            break;
        // The first try lets the program ask about unsaved changes. If the window is still there,
        // later tries clear the modified flag so that the question can't hold up the close again.
        if (attempt > 0 && m_app->m_pDoc)
            m_app->m_pDoc->SetModifiedFlag(0);
        frame->close();
        Pump(50);
    }
    m_app->ExitInstance();
    m_app.reset();
    // Running processEvents in a loop without an event loop does not carry out deleteLater, so
    // those deletions are sent by hand before another program is built.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Pump(50);
}

// Returns the number of findings, so 0 means a walk without any. A failed first start gives at
// least 1, even if nothing was reported.
int DeskWalker::Run()
{
    // The pointer from c_str stays valid because the temporary string lives until the end of the
    // whole printf statement.
    std::printf("walk seed %u, %d s%s\n", m_options.seed, m_options.seconds,
                m_options.steps >= 0 ? (", " + std::to_string(m_options.steps) + " steps").c_str() : "");
    std::fflush(stdout);
    m_answerer->Install();
    if (!StartProgram())
        return m_findings + 1;
    QElapsedTimer clock;
    clock.start();
    long number = 0;
    // A negative step count means no step limit, so only the time ends the walk. The LL keeps a
    // long walk's milliseconds from overflowing an int.
    while (clock.elapsed() < m_options.seconds * 1000LL && (m_options.steps < 0 || number < m_options.steps)) {
        CMainFrame* frame = Frame();
        // A step may have closed the program. What is left of it is torn down before a new one
        // starts, and if that fails the walk ends with its normal summary.
        if (!frame || !frame->isVisible()) {
            m_step = "step " + std::to_string(number) + " (program start)";
            Log("  the program ended by itself: starting it again");
            StopProgram();
            if (!StartProgram())
                break;
        }
        Step(number++);
    }
    m_step = "the program's close";
    Log("walk over: " + std::to_string(number) + " steps; closing the program");
    // The answerer stays installed until the close is over, because the close itself may open
    // dialogs.
    StopProgram();
    m_answerer->Uninstall();
    std::printf("walk done: seed %u, %ld steps, %d starts, peak memory %ld MB, longest tick gap %ld ms, %d findings\n",
                m_options.seed, number, m_starts, m_watchdog->PeakRssMb(), m_watchdog->MaxGapMs(),
                m_findings + m_watchdog->Findings());
    std::fflush(stdout);
    return m_findings + m_watchdog->Findings();
}

// Subtracts weights until the draw falls inside one. A draw of 15 passes the menu's 12, leaves 3,
// and 3 is below the command's 10, so it is a command. The final Idle is reached only with an
// empty table.
DeskWalker::Kind DeskWalker::Draw()
{
    int total = 0;
    for (const Weighted& w : m_table)
        total += w.weight;
    int draw = Pick(total);
    for (const Weighted& w : m_table) {
        if (draw < w.weight)
            return w.kind;
        draw -= w.weight;
    }
    return Kind::Idle;
}

void DeskWalker::Step(long number)
{
    const Kind kind = Draw();
    const char* name = "";
    for (const Weighted& w : m_table)
        if (w.kind == kind)
            name = w.name;
    // Set before the action runs, so that a finding or a stall during it carries the right step.
    m_step = "step " + std::to_string(number) + " " + name;
    m_watchdog->SetStep(m_step);
    std::printf("step %ld %s", number, name);
    switch (kind) {
    case Kind::Menu: DoMenu(); break;
    case Kind::Command: DoCommand(); break;
    case Kind::ToolButton: DoToolButton(); break;
    case Kind::ChannelCount: DoChannelCount(); break;
    case Kind::Click: DoClick(); break;
    case Kind::Drag: DoDrag(); break;
    case Kind::Wheel: DoWheel(); break;
    case Kind::ContextMenu: DoContextMenu(); break;
    case Kind::Key: DoKey(); break;
    case Kind::DropFiles: DoDropFiles(); break;
    case Kind::RowDrag: DoRowDrag(); break;
    case Kind::Idle: DoIdle(); break;
    case Kind::CloseWindow: DoCloseWindow(); break;
    case Kind::Restart: DoRestart(); break;
    }
    SettleAfterStep();
}

void DeskWalker::SettleAfterStep()
{
    // Whatever the step opened is answered before the next hand moves.
    Pump(20 + Pick(120));
    QElapsedTimer t;
    t.start();
    while (WalkerAnswerer::SomethingPopsUp() && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // After 10 s the window is reported and closed from here, so one stuck dialog does not end the
    // walk. A popup is taken before a modal window.
    if (WalkerAnswerer::SomethingPopsUp()) {
        QWidget* open = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                          : QApplication::activeModalWidget();
        Finding("modal", std::string(open->metaObject()->className()) + " '" + Text(open->windowTitle()) +
                             "' still open 10 s after the step");
        open->close();
    }
}

// Lists the widgets a mouse could hit: the main window's first, then those of other visible
// windows that are neither menus nor modal. The pointers are good only until events run again.
std::vector<QWidget*> DeskWalker::Reachable() const
{
    std::vector<QWidget*> windows;
    if (CMainFrame* frame = Frame())
        windows.push_back(frame);
    std::vector<QWidget*> others;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == Frame() || !top->isVisible() || qobject_cast<QMenu*>(top) || top->isModal())
            continue;
        others.push_back(top);
    }
    // topLevelWidgets promises no order, and an index from Pick must mean the same window when a
    // seed is replayed. Class name and title give that order.
    std::sort(others.begin(), others.end(), [](QWidget* a, QWidget* b) {
        const std::string ka = std::string(a->metaObject()->className()) + a->windowTitle().toStdString();
        const std::string kb = std::string(b->metaObject()->className()) + b->windowTitle().toStdString();
        return ka < kb;
    });
    windows.insert(windows.end(), others.begin(), others.end());
    std::vector<QWidget*> reach;
    for (QWidget* window : windows) {
        for (QWidget* w : window->findChildren<QWidget*>()) {
            // findChildren also goes down into child dialogs, which are windows of their own.
            // Comparing window() keeps their widgets from being listed twice.
            if (!w->isVisible() || !w->isEnabled() || w->width() < 3 || w->height() < 3 || w->window() != window)
                continue;
            // The bars themselves are left out, but the buttons on a toolbar still count as
            // leaves.
            if (qobject_cast<QMenuBar*>(w) || qobject_cast<QMenu*>(w) || qobject_cast<QToolBar*>(w))
                continue;
            bool leaf = true;
            for (QObject* child : w->children())
                if (child->isWidgetType() && static_cast<QWidget*>(child)->isVisible()) {
                    leaf = false;
                    break;
                }
            // A scroll area's viewport takes the mouse itself, so it counts even while it has
            // visible children, such as an open cell editor.
            auto* area = qobject_cast<QAbstractScrollArea*>(w->parentWidget());
            if (leaf || (area && area->viewport() == w))
                reach.push_back(w);
        }
    }
    return reach;
}

QWidget* DeskWalker::PickWidget()
{
    const std::vector<QWidget*> reach = Reachable();
    return reach.empty() ? nullptr : reach[Pick(static_cast<int>(reach.size()))];
}

// In the widget's own coordinates, from 0 to width - 1 and height - 1, so the point lies inside
// its rectangle.
QPoint DeskWalker::PickPoint(QWidget* widget)
{
    return QPoint(Pick(widget->width()), Pick(widget->height()));
}

void DeskWalker::DoMenu()
{
    CMainFrame* frame = Frame();
    QMenuBar* bar = frame ? frame->menuBar() : nullptr;
    std::vector<QAction*> titles;
    if (bar)
        for (QAction* a : bar->actions())
            if (a->isVisible() && a->isEnabled() && a->menu())
                titles.push_back(a);
    if (titles.empty()) {
        Log(" (no menu)");
        return;
    }
    QAction* title = titles[Pick(static_cast<int>(titles.size()))];
    Log(" '" + Text(title->text()) + "'");
    // Only opens the menu; SettleAfterStep then waits for it to go.
    bar->setActiveAction(title);
}

void DeskWalker::DoCommand()
{
    CMainFrame* frame = Frame();
    if (!frame)
        return;
    QAction* action = nullptr;
    // Six times in ten a favourite is tried, otherwise any of the frame's actions. Exit is left
    // out of the second list because it would end the program; closing has its own step.
    if (Chance(60)) {
        action = frame->FindCommand(kFavouriteCommands[Pick(static_cast<int>(std::size(kFavouriteCommands)))]);
    } else {
        std::vector<QAction*> all;
        for (QAction* a : frame->actions())
            if (a->data().toInt() != CMainFrame::ID_APP_EXIT)
                all.push_back(a);
        if (!all.empty())
            action = all[Pick(static_cast<int>(all.size()))];
    }
    if (!action) {
        Log(" (none)");
        return;
    }
    // Enabled states are refreshed first, as the check below would otherwise go by an old state.
    // The line is logged before the trigger, which may open a dialog and print more.
    frame->UpdateCommandStates();
    Log(" " + std::to_string(action->data().toInt()) + " '" + Text(action->text()) + "'" +
        (action->isEnabled() ? "" : " (greyed: not run)"));
    if (action->isEnabled())
        action->trigger();
}

void DeskWalker::DoToolButton()
{
    CMainFrame* frame = Frame();
    std::vector<QToolButton*> buttons;
    if (frame)
        for (QToolBar* bar : frame->findChildren<QToolBar*>())
            if (bar->isVisible())
                for (QToolButton* b : bar->findChildren<QToolButton*>())
                    if (b->isVisible() && b->isEnabled() && b->defaultAction())
                        buttons.push_back(b);
    if (buttons.empty()) {
        Log(" (no button)");
        return;
    }
    // The press, or the events run while it is held, may delete the button; the QPointer turns
    // null then and the release is skipped. One press in four is held, for 100 to 1599 ms.
    QPointer<QToolButton> button = buttons[Pick(static_cast<int>(buttons.size()))];
    const int hold = Chance(25) ? 100 + Pick(1500) : 0;
    Log(" '" + Text(button->defaultAction()->text()) + "'" + (hold ? " held " + std::to_string(hold) + " ms" : ""));
    const QPoint centre = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, centre);
    if (hold)
        Pump(hold);
    if (button)
        QTest::mouseRelease(button, Qt::LeftButton, {}, centre);
}

void DeskWalker::DoChannelCount()
{
    CMainFrame* frame = Frame();
    auto* bar = frame ? qobject_cast<CMainToolBar*>(frame->GetToolBar()) : nullptr;
    QComboBox* combo = bar ? bar->GetChannelCombo() : nullptr;
    if (!combo || !combo->isVisible() || !combo->isEnabled() || combo->count() == 0) {
        Log(" (no combo)");
        return;
    }
    const int index = Pick(combo->count());
    Log(" '" + Text(combo->itemText(index)) + "'");
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted by hand. That also covers picking the entry already shown.
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

void DeskWalker::DoClick()
{
    QPointer<QWidget> w = PickWidget();
    if (!w) {
        Log(" (nothing)");
        return;
    }
    const QPoint at = PickPoint(w);
    // 0 to 7 is left, 8 right and 9 middle, so eight clicks in ten are left clicks.
    const int button = Pick(10);
    const Qt::MouseButton which = button < 8 ? Qt::LeftButton : button < 9 ? Qt::RightButton : Qt::MiddleButton;
    const Qt::KeyboardModifiers mods = Chance(10) ? kModifiers[Pick(static_cast<int>(std::size(kModifiers)))]
                                                  : Qt::KeyboardModifiers();
    const bool twice = Chance(12);
    Log(" " + Name(w) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()) +
        (which == Qt::LeftButton ? "" : which == Qt::RightButton ? " right" : " middle") + (twice ? " double" : "") +
        (mods ? " mods " + std::to_string(static_cast<int>(mods)) : ""));
    QTest::mousePress(w, which, mods, at);
    if (w)
        QTest::mouseRelease(w, which, mods, at);
    if (twice && w)
        QTest::mouseDClick(w, which, mods, at);
}

// Sends every move to the widget that was pressed, as a held mouse button does, along a straight
// line in screen coordinates. With 4 moves from x 100 to 300 the line passes 150, 200, 250 and
// 300. Either widget may vanish on the way: without the source the drag stops, without the target
// it heads for the end point noted before the press.
void DeskWalker::DragFromTo(QWidget* fromWidget, QPoint start, QWidget* toWidget, QPoint end)
{
    QPointer<QWidget> from = fromWidget;
    QPointer<QWidget> to = toWidget;
    const QPoint globalEnd = to->mapToGlobal(end);
    QTest::mousePress(from, Qt::LeftButton, {}, start);
    const int moves = 3 + Pick(6);
    for (int i = 1; i <= moves && from; ++i) {
        const QPoint target = to ? to->mapToGlobal(end) : globalEnd;
        const QPoint global = from->mapToGlobal(start) + (target - from->mapToGlobal(start)) * i / moves;
        // The first move is shifted 6 pixels sideways, so the mouse leaves the press point even
        // when start and end are the same.
        QTest::mouseMove(from, from->mapFromGlobal(global) + QPoint(i == 1 ? 6 : 0, 0));
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    if (from)
        QTest::mouseRelease(from, Qt::LeftButton, {}, from->mapFromGlobal(to ? to->mapToGlobal(end) : globalEnd));
}

void DeskWalker::DoDrag()
{
    QWidget* from = PickWidget();
    if (!from) {
        Log(" (nothing)");
        return;
    }
    QWidget* to = from;
    if (Chance(40)) {
        // This can't be empty: PickWidget has just found a widget and no events have run since.
        const std::vector<QWidget*> reach = Reachable();
        to = reach[Pick(static_cast<int>(reach.size()))];
    }
    const QPoint start = PickPoint(from), end = PickPoint(to);
    Log(" from " + Name(from) + " " + std::to_string(start.x()) + "," + std::to_string(start.y()) + " to " +
        (to == from ? std::string("itself") : Name(to)) + " " + std::to_string(end.x()) + "," + std::to_string(end.y()));
    DragFromTo(from, start, to, end);
}

void DeskWalker::DoWheel()
{
    QWidget* w = PickWidget();
    if (!w) {
        Log(" (nothing)");
        return;
    }
    const QPoint at = PickPoint(w);
    // One to four notches either way. Qt counts 120 per notch, so -3 is sent as -360.
    const int clicks = (Pick(2) ? 1 : -1) * (1 + Pick(4));
    Log(" " + Name(w) + " " + std::to_string(clicks));
    QWheelEvent wheel(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, 120 * clicks), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}

void DeskWalker::DoContextMenu()
{
    QWidget* w = PickWidget();
    if (!w) {
        Log(" (nothing)");
        return;
    }
    const QPoint at = PickPoint(w);
    Log(" " + Name(w) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()));
    // The event can live on the stack, because sendEvent returns only after it has been handled
    // and does not take ownership.
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &menu);
}

void DeskWalker::DoKey()
{
    std::string focused;
    // Three times in ten the focus is moved first; otherwise the key goes wherever earlier steps
    // left it. With no focus at all, the main window gets it.
    if (Chance(30)) {
        if (QWidget* w = PickWidget()) {
            w->setFocus(Qt::MouseFocusReason);
            focused = " after focusing " + Name(w);
        }
    }
    if (CMainFrame* frame = Frame())
        frame->activateWindow();
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = Frame();
    if (!target) {
        Log(" (no window)");
        return;
    }
    const KeyChoice& key = kKeys[Pick(static_cast<int>(std::size(kKeys)))];
    Qt::KeyboardModifiers mods = kModifiers[Pick(static_cast<int>(std::size(kModifiers)))];
    if (key.keypad)
        mods |= Qt::KeypadModifier;
    const bool held = Chance(15);
    // The keypad flag is masked out of the printed shortcut and shown as a word instead.
    Log(" " + QKeySequence(static_cast<int>(key.key) | static_cast<int>(mods & ~Qt::KeypadModifier)).toString().toStdString() +
        (key.keypad ? " (keypad)" : "") + " into " + Name(target) + (held ? " held" : "") + focused);
    QPointer<QWidget> into = target;
    QTest::keyPress(into, key.key, mods);
    // Holding is one press with a late release, 100 to 999 ms after it; no auto-repeat is sent.
    if (held)
        Pump(100 + Pick(900));
    if (into)
        QTest::keyRelease(into, key.key, mods);
}

void DeskWalker::DoDropFiles()
{
    std::vector<QWidget*> targets;
    if (CMainFrame* frame = Frame())
        for (QWidget* w : frame->findChildren<QWidget*>())
            if (w->isVisible() && w->acceptDrops() && w->width() > 2 && w->height() > 2)
                targets.push_back(w);
    if (targets.empty()) {
        Log(" (no target)");
        return;
    }
    QPointer<QWidget> target = targets[Pick(static_cast<int>(targets.size()))];
    std::vector<std::string> files = m_base.Files();
    QList<QUrl> urls;
    std::string names;
    const int count = 1 + Pick(3);
    // One to three files, and the same one may come twice. About one in twenty is swapped for
    // missing.mp3, to try a path that did not come from the base's list.
    for (int i = 0; i < count && !files.empty(); ++i) {
        std::string path = files[Pick(static_cast<int>(files.size()))];
        if (Chance(5))
            path = (m_base.Root() / "missing.mp3").string();
        urls.push_back(QUrl::fromLocalFile(QString::fromStdString(path)));
        names += " " + std::filesystem::path(path).filename().string();
    }
    const QPoint at = PickPoint(target);
    Log(" onto " + Name(target) + " at " + std::to_string(at.x()) + "," + std::to_string(at.y()) + ":" + names);
    // The events only point at this object, so it has to outlive all three sends.
    QMimeData mime;
    mime.setUrls(urls);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // As in a real drag, a widget that does not accept the enter gets neither move nor drop. The
    // target is checked again after each event, since a handler may delete it.
    if (!target || !enter.isAccepted())
        return;
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!target)
        return;
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

void DeskWalker::DoRowDrag()
{
    CMainFrame* frame = Frame();
    auto* list = frame ? frame->findChild<CDeckoraView*>() : nullptr;
    QAbstractItemView* view = list ? list->GetItemView() : nullptr;
    if (view && !view->isVisible() && frame->FindCommand(CMainFrame::ID_VIEW_MEDIABASE)) {
        // The DJ shows the list first.
        Log(" (showing the media base)");
        // The Log above ended the step's line, so a new one is begun for the Log calls that
        // follow.
        std::printf("  then row-drag");
        frame->FindCommand(CMainFrame::ID_VIEW_MEDIABASE)->trigger();
        Pump(50);
    }
    if (!view || !view->isVisible() || !view->model() || view->model()->rowCount() == 0) {
        Log(" (no list)");
        return;
    }
    const int row = Pick(view->model()->rowCount());
    // visualRect is in viewport coordinates, which is why the drag below starts from the viewport
    // and not from the view.
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    // The list is not scrolled, so a row outside the visible part can't be grabbed and the step
    // ends.
    if (!rect.isValid() || !view->viewport()->rect().intersects(rect)) {
        Log(" (row " + std::to_string(row) + " not in sight)");
        return;
    }
    std::vector<QWidget*> reach = Reachable();
    QWidget* to = reach.empty() ? view->viewport() : reach[Pick(static_cast<int>(reach.size()))];
    const QPoint start = rect.center(), end = PickPoint(to);
    Log(" row " + std::to_string(row) + " to " + Name(to) + " " + std::to_string(end.x()) + "," + std::to_string(end.y()));
    DragFromTo(view->viewport(), start, to, end);
}

void DeskWalker::DoIdle()
{
    // From 100 to 2599 ms, during which the program runs on its own.
    const int ms = 100 + Pick(2500);
    Log(" " + std::to_string(ms) + " ms");
    Pump(ms);
}

void DeskWalker::DoCloseWindow()
{
    std::vector<QWidget*> windows;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != Frame() && !qobject_cast<QMenu*>(top) && !top->isModal())
            windows.push_back(top);
    // Sorted for the same reason as in Reachable: the index drawn from a seed has to mean the same
    // window each time.
    std::sort(windows.begin(), windows.end(), [](QWidget* a, QWidget* b) {
        return std::string(a->metaObject()->className()) + a->windowTitle().toStdString() <
               std::string(b->metaObject()->className()) + b->windowTitle().toStdString();
    });
    if (windows.empty()) {
        Log(" (no other window)");
        return;
    }
    QWidget* w = windows[Pick(static_cast<int>(windows.size()))];
    Log(" " + std::string(w->metaObject()->className()) + " '" + Text(w->windowTitle()) + "'");
    w->close();
}

// Tries an ordinary close first and respects a refusal: if the window is still visible, the same
// program runs on. If the new start fails, Run finds no frame before its next step and tries once
// more.
void DeskWalker::DoRestart()
{
    Log(" (close the program, start it again on its base)");
    CMainFrame* frame = Frame();
    if (frame)
        frame->close();
    Pump(50);
    if (Frame() && Frame()->isVisible()) {
        Log("  close was cancelled");
        return;
    }
    StopProgram();
    StartProgram();
}
