#pragma once
// Packing of MIDI channel messages into the 32-bit short form: status in the
// low byte, data 1 in the next, data 2 in the third. Contract: pure functions,
// any thread.
#include <cstdint>

namespace MidiMessage {

constexpr std::uint32_t Pack(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    return status | (std::uint32_t(data1 & 0x7F) << 8) | (std::uint32_t(data2 & 0x7F) << 16);
}
constexpr std::uint8_t Status(std::uint32_t message) { return message & 0xFF; }
constexpr std::uint8_t Data1(std::uint32_t message) { return (message >> 8) & 0xFF; }
constexpr std::uint8_t Data2(std::uint32_t message) { return (message >> 16) & 0xFF; }
// A 14-bit bend value 0..16383 (8192 = centre): data 1 the low 7 bits, data 2 the high 7.
constexpr std::uint32_t PitchBend(std::uint8_t channel, int value)
{
    return Pack(0xE0 | (channel & 0x0F), value & 0x7F, (value >> 7) & 0x7F);
}

} // namespace MidiMessage
