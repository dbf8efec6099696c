/*
 * Shifts playing rates by musical intervals and turns beats or typed text into frame lengths in
 * ms. ShiftRateByCents picks the semitone table or the power formula; ParseFrameLength reads a
 * number, and FrameValueToMs takes it as beats or ms. Fractions are cut off, not rounded.
 */
#include "app/MediaFunctions.h"

#include "audio/DeckEngine.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

// 2^(k/12) for k = 1..15, held as 32-bit floats like the stored table.
const float kSemitoneFactors[15] = {
    1.0594630943592953f, 1.122462048309373f,  1.189207115002721f,  1.2599210498948732f,
    1.3348398541700344f, 1.4142135623730951f, 1.4983070768766815f, 1.5874010519681994f,
    1.6817928305074290f, 1.7817974362806785f, 1.8877486253633868f, 2.0f,
    2.1189261887185906f, 2.2449240966187460f, 2.3784142300054421f,
};

// One cent as a 32-bit float, which is what the conversions raise to a power.
constexpr double kCentFactor = 1.0005779266357422;


// Casting NaN or an out-of-range double to int is undefined, so NaN becomes 0 and other values
// stop at the int limits.
int TruncateToInt(double v)
{
    if (!(v == v))
        return 0;
    if (v >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// Decimal number at the start of the text, as the C library's atof would read it,
// but independent of the process locale.
double ReadDecimal(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                               text[i] == '\f' || text[i] == '\v'))
        ++i;
    // std::from_chars does not accept a leading plus sign, so it is skipped here.
    if (i < text.size() && text[i] == '+')
        ++i;
    double v = 0.0;
    const char* first = text.data() + i;
    const auto result = std::from_chars(first, text.data() + text.size(), v, std::chars_format::general);
    // Text without a number, or one too large for a double, counts as 0. Trailing text is ignored.
    if (result.ec != std::errc())
        return 0.0;
    return v;
}

} // namespace

// Shifts beyond 15 semitones are held to 15, the table's size. 44100 gives 88200 for 12 and 22050
// for -12.
int ScaleBySemitones(unsigned value, int n)
{
    if (n == 0)
        return static_cast<int>(value);
    if (n > 15)
        n = 15;
    if (n < -15)
        n = -15;
    if (n > 0)
        return TruncateToInt(static_cast<double>(value) * static_cast<double>(kSemitoneFactors[n - 1]));
    return TruncateToInt(static_cast<double>(value) / static_cast<double>(kSemitoneFactors[-n - 1]));
}

int ScaleByCents(unsigned value, float cents)
{
    if (cents == 0.0f)
        return static_cast<int>(value);
    if (cents > 0.0f)
        return TruncateToInt(static_cast<double>(value) * std::pow(kCentFactor, static_cast<double>(cents)));
    return TruncateToInt(static_cast<double>(value) / std::pow(kCentFactor, -static_cast<double>(cents)));
}

int ShiftRateByCents(int value, float cents)
{
    // Whole semitones use the table: 1200 cents become 12. 50 cents go to the power formula.
    const int c = TruncateToInt(static_cast<double>(cents));
    if (c % 100 == 0)
        return ScaleBySemitones(static_cast<unsigned>(value), c / 100);
    return ScaleByCents(static_cast<unsigned>(value), cents);
}

int BeatsToMs(double beats, float bpm)
{
    // Avoids dividing by zero; 4 beats then last 2400 ms.
    if (bpm == 0.0f)
        bpm = 100.0f;
    return TruncateToInt(60000.0 / static_cast<double>(bpm) * beats);
}

int FrameValueToMs(double v, float bpm)
{
    // Up to 16 the value means beats, above that ms: 4 at 120 bpm gives 2000, and 500 stays 500.
    const double ms = v <= 16.0 ? static_cast<double>(BeatsToMs(v, bpm)) : v;
    // Lengths outside this range, and NaN, give 0.
    if (ms >= 50.0 && ms <= 19200.0)
        return static_cast<int>(ms);
    return 0;
}

int ParseFrameLength(const std::string& text, float bpm)
{
    if (text.empty())
        return CDeckEngine::GetDefaultFrameLength();
    return FrameValueToMs(ReadDecimal(text), bpm);
}

