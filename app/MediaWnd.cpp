/*
 * Default handlers that ignore a media's events; DestroyWindow just answers 1.
 */
#include "app/MediaWnd.h"

void CMediaWnd::OnMediaNotify(int, int) {}

void CMediaWnd::OnMediaPosition(int, int, int) {}

void CMediaWnd::OnMediaProcessed() {}

int CMediaWnd::DestroyWindow()
{
    return 1;
}
