#pragma once
// Whether a file lies on an optical disc (an ISO 9660 or UDF file system),
// where the deck engine reads in larger, slower steps. A relative path is judged
// by the current folder. Any thread; asks the file system once.
#include <string>

bool IsOnOpticalDisc(const std::string& path);
// The same judgement from a file-system type number (statfs f_type).
bool IsOpticalFileSystemType(long type);
