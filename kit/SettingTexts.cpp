/*
 * Turns setting values into text that never depends on the process locale. Store text comes from
 * to_chars. Decibel text is rounded on a string of the double's exact decimal digits rather than
 * in floating point, so ties are decided on the binary value itself.
 */
#include "kit/SettingTexts.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace veld::kit
{
juce::String numberText (float value)
{
    // to_chars with "general" and a precision is printf's %g in the C locale, never the process locale.
    std::array<char, 64> buffer {};
    // Nine significant digits are enough for any float to read back as the same float.
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), (double) value,
                                       std::chars_format::general, 9);
    return juce::String (buffer.data(), (size_t) (result.ptr - buffer.data()));
}

juce::String fixedHalfUp (double magnitude, int decimals)
{
    // A negative decimals count is treated as 0.
    decimals = juce::jmax (0, decimals);

    // 1100 decimals hold the exact expansion of any double, so the rounding digit is exact.
    std::array<char, 1500> buffer {};
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::fixed, 1100);
    // If to_chars fails, the text comes from juce::String's own double formatting instead of the
    // digit rounding below.
    if (result.ec != std::errc())
        return juce::String (magnitude, decimals);

    const std::string text (buffer.data(), result.ptr);
    const auto point = text.find ('.');
    const std::string whole = text.substr (0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr (point + 1);

    // For example, 2.25 with 1 decimal: whole "2", fraction "25000…", digits "22", and the
    // rounding digit fraction[1] is '5', so the digits are rounded up.
    std::string digits = whole + fraction.substr (0, (size_t) decimals);
    const bool roundUp = (size_t) decimals < fraction.size() && fraction[(size_t) decimals] >= '5';

    if (roundUp)
    {
        // Carry from the right: each trailing '9' becomes '0' and the first other digit goes up by
        // one. If every digit was '9', a leading '1' is added, so 9.96 with 1 decimal goes "99" to
        // "00" to "100".
        auto i = digits.size();
        for (; i > 0; --i)
        {
            if (digits[i - 1] != '9')
            {
                ++digits[i - 1];
                break;
            }
            digits[i - 1] = '0';
        }
        if (i == 0)
            digits.insert (digits.begin(), '1');
    }

    // The whole part includes any carry digit, so "100" with 1 decimal reads "10.0".
    const auto wholeLength = digits.size() - (size_t) decimals;
    std::string out = digits.substr (0, wholeLength);
    if (decimals > 0)
        out += "." + digits.substr (wholeLength);

    return juce::String (out);
}

juce::String trimmedDecibelText (double value, int decimals)
{
    decimals = juce::jmax (0, decimals);
    juce::String text;

    // Values of -100 or below, and NaN, read as the floor text.
    if (std::isnan (value) || value <= -100.0)
        text = "-INF dB";
    else if (std::isinf (value))
        text = "+INF dB";
    else
        text << (value >= 0.0 ? "+" : "-") << fixedHalfUp (std::abs (value), decimals) << " dB";

    // Both trims remove a set of characters, not a fixed string. A number's digits never contain '
    // ', 'd' or 'B', so only the suffix goes: "+0.10 dB" becomes "0.10" and "-INF dB" becomes
    // "-INF".
    return text.trimCharactersAtStart ("+").trimCharactersAtEnd (" dB");
}
} // namespace veld::kit
