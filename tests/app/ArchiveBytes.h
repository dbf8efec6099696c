#pragma once
// Building the bytes of a hand-written archive fixture.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace archivebytes {

using Bytes = std::vector<uint8_t>;

inline void Append(Bytes& b, std::initializer_list<int> bytes)
{
    for (int v : bytes)
        b.push_back(static_cast<uint8_t>(v));
}

// A short text: its length byte, then its bytes.
inline void AppendText(Bytes& b, const std::string& s)
{
    b.push_back(static_cast<uint8_t>(s.size()));
    b.insert(b.end(), s.begin(), s.end());
}

// A 32-bit integer, little-endian.
inline void AppendInt(Bytes& b, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    Append(b, {int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF), int(u >> 24)});
}

} // namespace archivebytes
