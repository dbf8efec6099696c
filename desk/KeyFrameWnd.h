#pragma once
#include <QMainWindow>

// Virtual-key codes the frame's key handlers take (F1 is 0x70 ... F12 0x7B).
constexpr int VK_F1 = 0x70;
constexpr int VK_F9 = 0x78;
constexpr int VK_F12 = 0x7B;

// The virtual-key code of a Qt key: function keys, letters, digits and the
// usual editing and keypad keys; 0 for keys without one.
int QtKeyToVirtualKey(int qtKey);
inline bool IsFunctionVirtualKey(int vk) { return vk >= VK_F1 && vk <= VK_F12; }

// A frame window whose function keys are offered to it before any accelerator.
// UI thread only.
class CKeyFrameWnd : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;

    // A released key: non-zero when the frame consumed it. modifiers are Qt's.
    virtual int OnFunctionKeyUp(int virtualKey, unsigned modifiers, int reserved);
};
