#pragma once

#include <cstdint>

// The status codes of the library with what each means.
struct MpaStatusEntry {
    int32_t code;
    const char* text;
};

extern const MpaStatusEntry kMpaStatusTable[];
extern const int32_t kMpaStatusCount;

// The meaning of a status; "unknown status" for a code outside the table.
const char* MpaStatusText(int32_t code);
