#pragma once
#include <QIcon>

// The main tool bar's button pictures, drawn by our own code in the desk's
// palette; crisp at any device pixel ratio. A null icon for an id without one.
QIcon ToolBarIcon(int id);
