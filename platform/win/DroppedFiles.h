#pragma once
// Dropped files: the local paths a drag payload carries, in the order given.
// Called on the interface thread from drop handlers; reads only the payload, never blocks.
#include <string>
#include <vector>

class QMimeData;

std::vector<std::string> DroppedLocalFiles(const QMimeData* data);
