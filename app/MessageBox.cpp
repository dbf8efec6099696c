#include "app/MessageBox.h"

#include "app/ConsoleNote.h"

namespace {

MessageBoxHook& Hook()
{
    static MessageBoxHook hook;
    return hook;
}

MessageBoxPresenter g_presenter = nullptr;

} // namespace

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook)
{
    MessageBoxHook previous = std::move(Hook());
    Hook() = std::move(hook);
    return previous;
}

void SetMessageBoxPresenter(MessageBoxPresenter presenter)
{
    g_presenter = presenter;
}

int ShowMessageBox(const std::string& text, unsigned type, QWidget* parent)
{
    if (Hook())
        return Hook()(text, type);
    // A box nobody can see (a virtual display, a closed laptop) still explains
    // why the program waits; without a presenter the line is all there is.
    WriteConsoleNote(text);
    if (g_presenter)
        return g_presenter(text, type, parent);
    switch (type & 0x0F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return IDCANCEL;
    case MB_YESNO: return IDNO;
    default: return IDOK;
    }
}
