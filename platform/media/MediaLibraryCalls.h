#pragma once

// The decoding libraries are opened on the first call into them (MediaLibraryCalls.cpp).

// True once they have been opened (or their opening failed): start-up must leave them alone.
bool MediaLibrariesLoaded();
// Opens them now; false when one of them is missing.
bool LoadMediaLibraries();
