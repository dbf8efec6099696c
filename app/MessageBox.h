#pragma once
#include <functional>
#include <string>

class QWidget;

// Message boxes with the framework's type flags and answers, so callers keep
// their familiar MB_* / ID* logic. The core only asks: the box itself is shown
// by the presenter the desk installs at start. Tests install a hook that
// answers instead of showing a window (an offscreen modal box would wait forever).
enum MessageBoxType : unsigned {
    MB_OK = 0x0,
    MB_OKCANCEL = 0x1,
    MB_YESNOCANCEL = 0x3,
    MB_YESNO = 0x4,
    MB_ICONHAND = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
};

enum MessageBoxAnswer : int { IDOK = 1, IDCANCEL = 2, IDYES = 6, IDNO = 7 };

using MessageBoxHook = std::function<int(const std::string& text, unsigned type)>;
// Shows the box (modal, UI thread) and gives the answer.
using MessageBoxPresenter = int (*)(const std::string& text, unsigned type, QWidget* parent);

// Shows the text (UTF-8) with the buttons and icon of the type; the answer. The
// hook answers first; otherwise the text is also written to the standard error
// stream, and without a presenter the answer is the one that changes nothing
// (Cancel, else No, else OK).
int ShowMessageBox(const std::string& text, unsigned type = MB_OK, QWidget* parent = nullptr);
// Null removes the hook. Returns the previous one.
MessageBoxHook SetMessageBoxHook(MessageBoxHook hook);
void SetMessageBoxPresenter(MessageBoxPresenter presenter);
