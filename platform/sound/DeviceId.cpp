#include "platform/sound/DeviceId.h"

namespace {

// FNV-1a, 64 bits, with a chosen offset basis; two runs fill the 16 bytes.
uint64_t fnv1a(std::string_view text, uint64_t basis)
{
    uint64_t h = basis;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    return h;
}

} // namespace

bool DeviceId::isNull() const
{
    for (uint8_t b : bytes)
        if (b != 0)
            return false;
    return true;
}

DeviceId DeviceId::fromName(std::string_view name)
{
    DeviceId id;
    const uint64_t a = fnv1a(name, 0xcbf29ce484222325ull);
    const uint64_t b = fnv1a(name, 0x84222325cbf29ce4ull);
    for (int i = 0; i < 8; ++i) {
        id.bytes[i] = static_cast<uint8_t>(a >> (8 * i));
        id.bytes[8 + i] = static_cast<uint8_t>(b >> (8 * i));
    }
    if (id.isNull()) // never hand out the default device's id for a named device
        id.bytes[0] = 1;
    return id;
}
