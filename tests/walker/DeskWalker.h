#pragma once
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

class CDeckoraApp;
class CMainFrame;
class QWidget;
class WalkerAnswerer;
class WalkerBase;
class WalkerWatchdog;

// A random DJ at the desk: starts the program (application object, frame and
// windows) on the scratch base and performs user actions drawn from a weighted
// table with a seeded generator, printing each one, until the time or the step
// count is spent. Interface thread only.
class DeskWalker {
public:
    struct Options {
        std::uint32_t seed = 1;
        int seconds = 20;
        long steps = -1; // -1: until the time is spent
        int stallMs = 1000;
        int hangMs = 30000;
        long maxRssMb = 1024;
        int gapMs = 0; // > 0: print every tick gap the interface thread works longer than this
    };

    DeskWalker(const Options& options, WalkerBase& base);
    ~DeskWalker();

    // The walk; the number of findings.
    int Run();

private:
    enum class Kind {
        Menu,
        Command,
        ToolButton,
        ChannelCount,
        Click,
        Drag,
        Wheel,
        ContextMenu,
        Key,
        DropFiles,
        RowDrag,
        Idle,
        CloseWindow,
        Restart,
    };
    struct Weighted {
        Kind kind;
        int weight;
        const char* name;
    };

    bool StartProgram();
    void StopProgram();
    void HookTick();
    CMainFrame* Frame() const;
    void Step(long number);
    Kind Draw();

    void DoMenu();
    void DoCommand();
    void DoToolButton();
    void DoChannelCount();
    void DoClick();
    void DoDrag();
    void DoWheel();
    void DoContextMenu();
    void DoKey();
    void DoDropFiles();
    void DoRowDrag();
    void DoIdle();
    void DoCloseWindow();
    void DoRestart();

    // The visible, enabled widgets a hand can reach in the program's windows
    // (menus and modal windows aside), in a fixed order.
    std::vector<QWidget*> Reachable() const;
    QWidget* PickWidget();
    QPoint PickPoint(QWidget* widget);
    void DragFromTo(QWidget* from, QPoint start, QWidget* to, QPoint end);
    // Runs the event loop for the time (the answers to whatever pops up included).
    void Pump(int ms);
    void SettleAfterStep();
    int Pick(int count);
    bool Chance(int percent);
    void Log(const std::string& text);
    void Finding(const std::string& kind, const std::string& text);
    static std::string Name(QWidget* widget);

    Options m_options;
    WalkerBase& m_base;
    std::mt19937 m_random;
    std::unique_ptr<CDeckoraApp> m_app;
    std::unique_ptr<WalkerWatchdog> m_watchdog;
    std::unique_ptr<WalkerAnswerer> m_answerer;
    std::vector<Weighted> m_table;
    std::string m_step;
    int m_findings = 0;
    int m_starts = 0;
};
