#pragma once
// Stable 16-byte device identifiers, derived from a device's name so that a saved
// choice finds the same device again. Plain value; any thread.
#include <array>
#include <cstdint>
#include <string_view>

struct DeviceId {
    std::array<uint8_t, 16> bytes{};

    // The null id stands for the system's default device.
    bool isNull() const;
    static DeviceId fromName(std::string_view name);

    friend bool operator==(const DeviceId&, const DeviceId&) = default;
};
