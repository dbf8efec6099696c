// Fuzz target for station playlists (".pls", ".asx"): any text searched for the
// address it plays, which must be a plain http(s) address or nothing.
#include "FuzzSupport.h"

#include "platform/media/StreamPlaylist.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    looksLikeStreamPlaylist(text);
    const std::string address = firstHttpEntry(text);
    if (address.empty())
        return 0;
    if (!isHttpAddress(address) || address.size() > 2048)
        fuzz::Fail("an address that is not http(s)");
    for (char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F)
            fuzz::Fail("a blank or control character in the address");
    return 0;
}
