/*
 * Registers a compiled-in Qt resource set; Q_INIT_RESOURCE must be expanded outside any namespace.
 */
#include "res/Resources.h"

#include <QtCore/qglobal.h>

void InitBuiltInResources()
{
    Q_INIT_RESOURCE(tavello);
}
