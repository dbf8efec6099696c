/*
 * Packs the state of a playing frame or a song into a byte record with fixed offsets, for a
 * companion to read. Both builders start from a zero-filled buffer and place each field with the
 * Put helpers, low byte first, so the layout does not depend on the compiler's padding. Texts are
 * cut on whole UTF-8 characters to fit their fields. A frame record carries its samples after the
 * header; a song record has a fixed size.
 */
#include "desk/strip/CompanionRecord.h"

#include "audio/TimeEdit.h"

#include <cctype>
#include <cstring>

namespace {

void Put(std::vector<std::uint8_t>& b, std::size_t at, std::uint64_t v, int bytes)
{
    // The lowest byte goes first: 0x0102 in 2 bytes is stored as 02 01. The range is not checked,
    // so the buffer must already be large enough.
    for (int i = 0; i < bytes; ++i)
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

void PutInt(std::vector<std::uint8_t>& b, std::size_t at, int v)
{
    Put(b, at, static_cast<std::uint32_t>(v), 4);
}

void PutFloat(std::vector<std::uint8_t>& b, std::size_t at, float v)
{
    std::uint32_t bits;
    // The bit pattern is copied, not the value converted, so the fraction survives.
    std::memcpy(&bits, &v, 4);
    Put(b, at, bits, 4);
}

void PutDouble(std::vector<std::uint8_t>& b, std::size_t at, double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    Put(b, at, bits, 8);
}

void PutText(std::vector<std::uint8_t>& b, std::size_t at, const std::string& text, std::size_t max)
{
    const std::string cut = CCompanionRecord::CutUtf8(text, max);
    // No terminator is written; a shorter text is ended by the zeros already in the buffer.
    std::memcpy(b.data() + at, cut.data(), cut.size());
}

} // namespace

std::string CCompanionRecord::CutUtf8(const std::string& text, std::size_t max)
{
    if (text.size() <= max)
        return text;
    // text[end] is the first byte left out. If it continues a character, that whole character
    // goes: cutting "abc" plus a two-byte letter to 4 bytes leaves "abc".
    std::size_t end = max;
    // Back over continuation bytes to the start of the character that does not fit.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

std::string CCompanionRecord::TitleWithPosition(const std::string& title, int positionMs)
{
    std::string digits;
    for (char c : CTimeEdit(positionMs).GetHundredthsText())
        if (std::isdigit(static_cast<unsigned char>(c)))
            digits += c;
    // The title is cut before the digits are added, so a long title does not push the position
    // out.
    return CutUtf8(title, kTitleBytes) + digits;
}

int CCompanionRecord::FrameBeats(const std::string& frameLengthText)
{
    long n = 0;
    for (char c : frameLengthText) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            break;
        n = n * 10 + (c - '0');
        // Stopping above 16 also prevents overflow on long digit strings. "8" gives 8, "32" and
        // "500" give 0, and "0.5" gives 0 because reading ends at the point.
        if (n > 16)
            return 0;
    }
    return static_cast<int>(n);
}

std::vector<std::uint8_t> CCompanionRecord::BuildFrame(const Frame& f, const std::uint8_t* samples, int bytes)
{
    const int n = bytes > 0 ? bytes : 0;
    std::vector<std::uint8_t> b(static_cast<std::size_t>(kFrameHeader + n), 0);
    // The limit of 255 keeps the last byte of the 256-byte field zero.
    PutText(b, 0, TitleWithPosition(f.title, f.positionMs), 255);
    PutText(b, 256, f.path, 256);
    PutInt(b, 512, f.frameStartMs);
    PutInt(b, 516, f.streamedMs);
    PutInt(b, 520, f.streamLengthMs);
    PutFloat(b, 524, f.tagTempo);
    PutInt(b, 528, FrameBeats(f.frameLengthText));
    PutDouble(b, 536, f.pitch);
    PutInt(b, 544, f.volume);
    PutInt(b, 548, f.balance);
    PutInt(b, 552, f.loop);
    PutInt(b, 556, f.positionMs);
    Put(b, 564, f.format.formatTag, 2);
    Put(b, 566, f.format.channels, 2);
    Put(b, 568, f.format.samplesPerSec, 4);
    Put(b, 572, f.format.avgBytesPerSec, 4);
    Put(b, 576, f.format.blockAlign, 2);
    Put(b, 578, f.format.bitsPerSample, 2);
    Put(b, 580, f.format.extraSize, 2);
    PutInt(b, 584, n);
    // With a null sample pointer the data area stays zero, though the stored length still counts
    // it.
    if (n && samples)
        std::memcpy(b.data() + kFrameHeader, samples, static_cast<std::size_t>(n));
    return b;
}

std::vector<std::uint8_t> CCompanionRecord::BuildSong(const Song& s)
{
    std::vector<std::uint8_t> b(kSongSize, 0);
    PutText(b, 0, s.title, 256);
    PutText(b, 256, s.path, 256);
    PutInt(b, 512, s.startMs);
    PutFloat(b, 516, s.tagTempo);
    PutInt(b, 520, s.beatsPerPart);
    PutInt(b, 524, s.parts);
    PutDouble(b, 528, s.pitch);
    PutInt(b, 536, s.saveParts);
    return b;
}
