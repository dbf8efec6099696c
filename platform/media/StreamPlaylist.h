#pragma once
// Reading the small playlists radio stations hand out (".pls" and ".asx"; a ".wax"
// is an ".asx" by another name): which address they play. Plain text work, no I/O.
#include <string>
#include <string_view>

// True when the text begins like a ".pls" ("[playlist]") or ".asx" ("<asx") playlist,
// after an optional byte-order mark and white space.
bool looksLikeStreamPlaylist(std::string_view text);

// The first http:// or https:// entry of such a playlist, in file order; "" when there
// is none. Entries of other schemes (mms://, file names) are passed over.
std::string firstHttpEntry(std::string_view text);

// True for an address FFmpeg is to open over the network: http:// or https:// (any case).
bool isHttpAddress(std::string_view text);
