#include "arlo/MeterSettings.h"

#include "platform/WindowsRegistry.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace veld::arlo
{
namespace
{
const char* const productKey = "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDARLO";

// Value names by text index 3..10.
const std::array<const char*, MeterSettings::numSettings> valueNames {
    "vuType", "vuM", "vuReference", "vuIntegration", "vuBacklit", "vuHold", "vuOver", "vuOverRef"
};

// Replacement of a stored value outside 0..1, by text index 3..10.
const std::array<float, MeterSettings::numSettings> fallbacks { 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.222f, 1.0f };

// Text indices in the order the settings are written.
const std::array<int, MeterSettings::numSettings> saveOrder { 6, 5, 3, 7, 4, 8, 9, 10 };

bool isTextIndex (int textIndex)
{
    return textIndex >= MeterSettings::textIndexOffset
        && textIndex < MeterSettings::textIndexOffset + MeterSettings::numSettings;
}

template <typename T>
void store (Relaxed<T>& field, T value)
{
    if ((T) field != value)
        MeterSettings::changedSinceStore = true;

    field = value;
}

// Hold positions that sit on a detent get their own time; only the first matching key applies.
float holdDetent (float d)
{
    struct Detent { float key, replacement; };
    static constexpr Detent detents[] {
        { 1.75f, 1.6f },   { 2.0f, 1.7f },     { 5.75f, 5.6f },    { 6.0f, 5.7f },    { 8.0f, 8.155f },
        { 11.75f, 11.6f }, { 12.0f, 11.76f },  { 14.0f, 14.47f },  { 14.25f, 14.52f }, { 14.5f, 14.6f },
        { 16.0f, 16.025f }, { 18.0f, 18.451f }, { 18.25f, 18.5f }, { 18.5f, 18.6f }
    };

    for (const auto& detent : detents)
        if (d == detent.key)
            return detent.replacement;

    return d;
}

// The magnitude with exactly `decimals` decimals, rounded half up on its exact binary value.
juce::String fixedHalfUp (double magnitude, int decimals)
{
    // 1100 decimals hold the exact expansion of any double, so the rounding digit is exact.
    std::array<char, 1500> buffer {};
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), magnitude,
                                       std::chars_format::fixed, 1100);
    if (result.ec != std::errc())
        return juce::String (magnitude, decimals);

    const std::string text (buffer.data(), result.ptr);
    const auto point = text.find ('.');
    const std::string whole = text.substr (0, point);
    const std::string fraction = point == std::string::npos ? std::string() : text.substr (point + 1);

    std::string digits = whole + fraction.substr (0, (size_t) decimals);
    const bool roundUp = (size_t) decimals < fraction.size() && fraction[(size_t) decimals] >= '5';

    if (roundUp)
    {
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

    const auto wholeLength = digits.size() - (size_t) decimals;
    std::string out = digits.substr (0, wholeLength);
    if (decimals > 0)
        out += "." + digits.substr (wholeLength);

    return juce::String (out);
}
} // namespace

void MeterSettings::set (int settingIndex, float value)
{
    if (! std::isfinite (value))
        return;

    const float x = juce::jlimit (0.0f, 1.0f, value);

    switch (settingIndex)
    {
        case 0:
            store (meterType, x);
            break;

        case 1:
            store (midAttenuation, x);
            break;

        case 2:
        {
            store (reference, (double) x);
            // 0.05 in single precision, the rest in double.
            const double gain = std::pow (10.0, (24.0 * (double) x - 24.0) * 0.05000000074505806);
            referenceGain = gain;
            signalGain = 1.0 / gain;
            break;
        }

        case 3:
        {
            store (integration, (double) x);
            const double step = std::trunc ((double) x * 200.0 + 0.5); // 201 steps
            integrationMs = std::pow (32.0, step / 200.0) * 53.0330086 * 1.167;
            break;
        }

        case 4:
            store (backlight, (double) x);
            break;

        case 5:
        {
            const float t = x * 80.0f;
            const double position = std::trunc ((double) t + 0.5); // 0..80
            const auto quantised = (float) (position * 0.0125);
            store (holdTime, quantised);

            const float d = holdDetent ((float) ((double) quantised * 20.0));
            const auto e = (float) ((double) d * 0.05);
            holdTimeMs = 100.0 * std::pow (100.0, (double) e);
            break;
        }

        case 6:
            store (overCount, x);
            overCountSamples = std::trunc ((double) x * 9.0 + 0.5) + 1.0;
            break;

        case 7:
            store (overReference, x);
            overReferenceStep = std::trunc ((double) x * 3.0 + 0.5) / 3.0;
            break;

        default:
            break;
    }
}

float MeterSettings::get (int textIndex)
{
    switch (textIndex)
    {
        case 3:  return meterType;
        case 4:  return midAttenuation;
        case 5:  return (float) reference;
        case 6:  return (float) integration;
        case 7:  return (float) backlight;
        case 8:  return holdTime;
        case 9:  return overCount;
        case 10: return overReference;
        default: return 0.0f;
    }
}

juce::String MeterSettings::getText (int textIndex)
{
    switch (textIndex)
    {
        case 5:
            return trimmedDecibelText (juce::Decibels::gainToDecibels ((double) referenceGain, -100.0), 1) + "dBFS";

        case 6:
        {
            // The shown time is the time constant divided by 1.167.
            const double shown = std::trunc ((double) integrationMs * 0.85689802913 + 0.5);
            return juce::String ((juce::int64) juce::jlimit (-1.0e15, 1.0e15, shown)) + "ms";
        }

        case 8:
            return trimmedDecibelText ((double) holdTimeMs * 0.0010000000474974513, 2) + "s";

        default:
            return {};
    }
}

void MeterSettings::resetForTesting()
{
    meterType = 0.0f;
    midAttenuation = 0.0f;
    reference = 0.0;
    referenceGain = 0.0;
    signalGain = 0.0;
    integration = 0.0;
    integrationMs = 0.0;
    backlight = 0.0;
    holdTime = 0.0f;
    holdTimeMs = 0.0;
    overCount = 0.0f;
    overCountSamples = 0.0;
    overReference = 0.0f;
    overReferenceStep = 0.0;
    loaded = false;
    changedSinceStore = false;
}

juce::String settingPath (int textIndex)
{
    if (! isTextIndex (textIndex))
        return {};

    return juce::String (productKey) + "\\" + valueNames[(size_t) (textIndex - MeterSettings::textIndexOffset)];
}

juce::String settingDefaultText (int textIndex)
{
    if (textIndex == 9)
        return "0.222";
    if (textIndex == 10)
        return "1.0";
    return "0.5";
}

float settingFallback (int textIndex)
{
    return isTextIndex (textIndex) ? fallbacks[(size_t) (textIndex - MeterSettings::textIndexOffset)] : 0.0f;
}

juce::String settingNumberText (float value)
{
    // to_chars with "general" and a precision is printf's %g in the C locale, never the process locale.
    std::array<char, 64> buffer {};
    const auto result = std::to_chars (buffer.data(), buffer.data() + buffer.size(), (double) value,
                                       std::chars_format::general, 9);
    return juce::String (buffer.data(), (size_t) (result.ptr - buffer.data()));
}

juce::String trimmedDecibelText (double value, int decimals)
{
    decimals = juce::jmax (0, decimals);
    juce::String text;

    if (std::isnan (value) || value <= -100.0)
        text = "-INF dB";
    else if (std::isinf (value))
        text = "+INF dB";
    else
        text << (value >= 0.0 ? "+" : "-") << fixedHalfUp (std::abs (value), decimals) << " dB";

    return text.trimCharactersAtStart ("+").trimCharactersAtEnd (" dB");
}

float readRegistrySetting (int textIndex)
{
    if (! isTextIndex (textIndex))
        return 0.0f;

    const auto text = platform::WindowsRegistry::getValue (settingPath (textIndex), settingDefaultText (textIndex));
    return text.getFloatValue();
}

void writeRegistrySetting (int textIndex, float value)
{
    if (isTextIndex (textIndex))
        platform::WindowsRegistry::setValue (settingPath (textIndex), settingNumberText (value));
}

void saveSettings()
{
    // Cleared first, so a change made while writing is saved next time.
    MeterSettings::changedSinceStore = false;

    for (const int textIndex : saveOrder)
        writeRegistrySetting (textIndex, MeterSettings::get (textIndex));
}

void saveSettingsOnClose()
{
    if (MeterSettings::changedSinceStore)
    {
        saveSettings();
        return;
    }

    const juce::String missing ("\x01missing");

    for (const int textIndex : saveOrder)
        if (platform::WindowsRegistry::getValue (settingPath (textIndex), missing) == missing)
            writeRegistrySetting (textIndex, MeterSettings::get (textIndex));
}
} // namespace veld::arlo
