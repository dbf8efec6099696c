#include "app/MediaWnd.h"

void CMediaWnd::OnMediaNotify(int, int) {}

void CMediaWnd::OnMediaPosition(int, int, int) {}

int CMediaWnd::DestroyWindow()
{
    return 1;
}
