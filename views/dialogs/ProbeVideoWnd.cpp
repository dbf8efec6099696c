/*
 * Initialises the player, then returns the result of building its graph.
 */
#include "views/dialogs/ProbeVideoWnd.h"

int CProbeVideoWnd::Prepare()
{
    GetPlayer().Init();
    return GetPlayer().CreateGraph();
}
