/*
 * Empty default handlers that a derived dialog bar overrides as needed.
 */
#include "desk/bars/SkinDialogBar.h"

void CSkinDialogBar::OnControlNotify(unsigned, int, int)
{
}

void CSkinDialogBar::DeselectStrip(int)
{
}
