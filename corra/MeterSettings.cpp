/*
 * Turns normalised 0..1 settings into what the meter works with. set limits a value and stores it,
 * keeping the mid attenuation here and passing the others to PpmSettingValues. It marks the
 * setting changed only when meaning, the derived value, moves, and saveSettings writes those
 * marks. Time settings pass through quantisedTime, a detent table and an exponent, all in
 * single-precision steps. getText formats the derived values for the face.
 */
#include "corra/MeterSettings.h"

#include "kit/MeterSteps.h"
#include "kit/TextIndexedSettings.h"

#include <cmath>

namespace veld::corra
{
namespace
{
struct Detent
{
    float key, replacement;
};

// Knob positions d (0..20 in quarter steps) that sit on a printed time get that time; d is
// compared for exact equality in table order and only the first match applies (so 6 becomes 6.25
// in the integration table and is not compared again).
constexpr Detent integrationDetents[] {
    { 1.75f, 1.6f },  { 2.0f, 1.7f },    { 6.0f, 6.25f },  { 6.25f, 6.4f },  { 8.0f, 8.095f },
    { 10.0f, 10.4f }, { 10.25f, 10.45f }, { 10.5f, 10.6f }, { 11.75f, 11.6f }, { 12.0f, 11.73f },
    { 14.0f, 14.12f }, { 16.0f, 16.09f }, { 18.0f, 18.47f }, { 18.25f, 18.5f }, { 18.5f, 18.65f },
};

constexpr Detent holdOrReturnDetents[] {
    { 1.75f, 1.6f },   { 2.0f, 1.7f },     { 5.75f, 5.6f },    { 6.0f, 5.7f },    { 8.0f, 8.155f },
    { 11.75f, 11.6f }, { 12.0f, 11.76f },  { 14.0f, 14.47f },  { 14.25f, 14.52f }, { 14.5f, 14.6f },
    { 16.0f, 16.025f }, { 18.0f, 18.451f }, { 18.25f, 18.5f }, { 18.5f, 18.6f },
};

template <std::size_t N>
float detent (float d, const Detent (&table)[N])
{
    for (const auto& entry : table)
        if (d == entry.key)
            return entry.replacement;
    return d;
}

// The 81 positions of a time knob: p = trunc (x * 80) in single precision (0.52 gives 41, not
// 42), the stored value p * 0.0125.
double quantisedTime (float x)
{
    const float scaled = x * 80.0f;
    return (double) std::trunc (scaled) * 0.0125;
}

// e = d * 0.05 of the (detented) position d = stored * 20, each rounded to single precision.
template <std::size_t N>
double exponentOf (double quantised, const Detent (&table)[N])
{
    // Rounding to float before the lookup lets d equal the quarter-step keys exactly, even when
    // the double product is off in its last bits.
    const float d = detent ((float) (quantised * 20.0), table);
    return (double) (float) ((double) d * 0.05);
}

const kit::TextIndexedSettings<MeterSettings::numSettings> byText { settingsTable, MeterSettings::textIndexOffset };

// Seconds, from ms times 0.001 in single precision, with 2 decimals.
juce::String secondsText (double ms)
{
    return kit::trimmedDecibelText (ms * 0.0010000000474974513, 2) + "s";
}
} // namespace

double quantisedTimeFor (float value)
{
    return quantisedTime (value);
}

// The default 0.5 gives 10^-0.6, about 0.251, which is shown as -12 dBFS; x = 1 gives 1, or 0
// dBFS.
double referenceGainFor (float value)
{
    // 0.05 in single precision, the rest in double.
    return std::pow (10.0, (24.0 * (double) value - 24.0) * 0.05000000074505806);
}

double overCountSamplesFor (float value)
{
    // The default 0.222 gives trunc (2.498) + 1 = 3 samples.
    return std::trunc ((double) value * 9.0 + 0.5) + 1.0;
}

double overReferenceStepFor (float value)
{
    // Halves round up: 0.5 gives trunc (2.0) / 3 = 2/3.
    return std::trunc ((double) value * 3.0 + 0.5) / 3.0;
}

double integrationMsFor (float value)
{
    const double e = exponentOf (quantisedTime (value), integrationDetents);
    // For the default 0.52, p = 41 and d = 10.25 becomes 10.45, so e = 0.5225 and 101^0.5225 - 1
    // is about 10.15 ms. The ends give 0 ms and 100 ms.
    return std::pow (101.0, e) - 1.0;
}

double holdOrReturnMsFor (float value)
{
    const double e = exponentOf (quantisedTime (value), holdOrReturnDetents);
    // For the default 0.5, p = 40 and d = 10 has no detent, so e = 0.5 and the time is 100 * 10 =
    // 1000 ms. The ends give 100 ms and 10000 ms.
    return 100.0 * std::pow (100.0, e);
}

void MeterSettings::set (int settingIndex, float value)
{
    if (! std::isfinite (value) || settingIndex < 0 || settingIndex >= numSettings)
        return;

    const float x = juce::jlimit (0.0f, 1.0f, value);
    // This is taken before the store, so a move that keeps the same behaviour marks nothing. For
    // example, integration 0.52 to 0.521 stays at position 41. Mid attenuation compares its
    // factor, not its raw value.
    const double before = meaning (settingIndex);

    if (settingIndex == setting::midAttenuation)
        midAttenuation = (double) x;
    else
        storeShared (settingIndex, x);

    if (meaning (settingIndex) != before)
        changed.mark (settingIndex);
}

double MeterSettings::meaning (int settingIndex)
{
    switch (settingIndex)
    {
        case setting::reference:      return referenceGain;
        case setting::integration:    return integrationMs;
        case setting::holdTime:       return holdTimeMs;
        case setting::returnTime:     return returnTimeMs;
        case setting::overCount:      return overCountSamples;
        case setting::overReference:  return overReferenceStep;
        case setting::midAttenuation: return (double) kit::midGain ((float) midAttenuation); // the factor metered
        default:                      return 0.0;
    }
}

float MeterSettings::get (int settingIndex)
{
    return settingIndex == setting::midAttenuation ? (float) midAttenuation : sharedValue (settingIndex);
}

juce::String MeterSettings::getText (int textIndex)
{
    switch (textIndex)
    {
        case text::reference:
        {
            const double gain = referenceGain;
            // A zero gain, as after resetForTesting, has no logarithm, so it and anything below
            // -100 dB show -100.
            const double level = gain > 0.0 ? juce::jmax (-100.0, 20.0 * std::log10 (gain)) : -100.0;
            return kit::trimmedDecibelText ((double) (float) level, 1) + "dBFS";
        }

        case text::integration:
            return kit::trimmedDecibelText (integrationMs, 1) + "ms";

        case text::holdTime:
            return secondsText (holdTimeMs);

        case text::returnTime:
            return secondsText (returnTimeMs);

        default:
            return {};
    }
}

void MeterSettings::resetForTesting()
{
    midAttenuation = 0.0;
    clearShared();
    loaded = false;
    changed.clearAll();
}

juce::String settingPath (int textIndex)
{
    return byText.path (textIndex);
}

float readRegistrySetting (int textIndex)
{
    return byText.read (textIndex);
}

void writeRegistrySetting (int textIndex, float value)
{
    byText.write (textIndex, value);
}

void saveSettings()
{
    // Passes get, so the store receives the 0..1 values rather than the derived ones.
    kit::saveSettings (settingsTable, MeterSettings::changed, [] (int settingIndex) { return MeterSettings::get (settingIndex); });
}
} // namespace veld::corra
