/*
 * Implements the stereo VU settings. set limits a normalised value, stores it, and recomputes the
 * working values through the pure derive rules. It marks the setting changed only when its meaning
 * moved. get, getText and the store helpers take text indices, which byText maps through the
 * shared table, and saveSettings writes the marked settings through the kit store.
 */
#include "arlo/MeterSettings.h"

#include "kit/TextIndexedSettings.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace veld::arlo
{
namespace
{
// Maps text indices onto the table's rows by subtracting textIndexOffset.
const kit::TextIndexedSettings<MeterSettings::numSettings> byText { settingsTable, MeterSettings::textIndexOffset };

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
} // namespace

namespace derive
{
// x = 1 gives gain 1 (0 dB); x = 0.5 gives an exponent of -0.6, so a gain of about 0.251 (-12 dB).
double referenceGain (float x)
{
    // 0.05 in single precision, the rest in double.
    return std::pow (10.0, (24.0 * (double) x - 24.0) * 0.05000000074505806);
}

double integrationMs (float x)
{
    // For x = 0.5: step 100, 32^0.5 is about 5.657, times 53.0330086 is about 300, and times 1.167
    // gives about 350.1 ms.
    const double step = std::trunc ((double) x * 200.0 + 0.5); // 201 steps
    return std::pow (32.0, step / 200.0) * 53.0330086 * 1.167;
}

float quantisedHoldTime (float x)
{
    // The product stays in single precision before rounding; x = 0.5 gives position 40 and a
    // quantised value of 0.5.
    const float t = x * 80.0f;
    const double position = std::trunc ((double) t + 0.5); // 0..80
    return (float) (position * 0.0125);
}

double holdTimeMs (float quantised)
{
    // For quantised 0.1: d = 2.0, which the detent replaces with 1.7. Then e = 0.085, giving 100 x
    // 100^0.085, about 148 ms.
    const float d = holdDetent ((float) ((double) quantised * 20.0));
    const auto e = (float) ((double) d * 0.05);
    return 100.0 * std::pow (100.0, (double) e);
}

double overCountSamples (float x)
{
    // For x = 0.222: trunc(1.998 + 0.5) = 2, so 3 samples.
    return std::trunc ((double) x * 9.0 + 0.5) + 1.0;
}

double overReferenceStep (float x)
{
    // For x = 0.5: trunc(1.5 + 0.5) = 2, giving 2/3.
    return std::trunc ((double) x * 3.0 + 0.5) / 3.0;
}

Ballistics ballistics (float meterType, double t)
{
    // Both frequencies fall as the time constant grows; at 350.1 ms, type A's rise frequency is
    // about 2.45.
    if (meterType < 0.5f) // type A
        return { 0.57, 857.6 / t, 0.68, 536.0 / t };
    return { 0.5, 804.0 / t, 0.8972, 469.0 / t };
}
} // namespace derive

void MeterSettings::set (int settingIndex, float value)
{
    // Checked before anything is stored, so a NaN, an infinity or a bad index leaves every value
    // and mark untouched.
    if (! std::isfinite (value) || settingIndex < 0 || settingIndex >= numSettings)
        return;

    const float x = juce::jlimit (0.0f, 1.0f, value);
    // Sampled before and after the store, so a move within one quantisation step marks nothing.
    // For example, integration 0.5 to 0.501 both round to step 100.
    const double before = meaning (settingIndex);

    // Mid attenuation belongs to this edition alone; the other seven settings go through the
    // shared store.
    if (settingIndex == setting::midAttenuation)
        midAttenuation = x;
    else
        storeShared (settingIndex, x);

    if (meaning (settingIndex) != before)
        changed.mark (settingIndex);
}

double MeterSettings::meaning (int settingIndex)
{
    switch (settingIndex)
    {
        case setting::meterType:
            return meterType < 0.5f ? 0.0 : 1.0; // type A or B, as the processor meters it

        case setting::midAttenuation:
        {
            // The factor on the mid signal, as the processor picks it.
            const float m = midAttenuation;
            // So m = 0.3 gives 0.708, and m = 0.6 gives 0.5.
            return m >= 0.6f ? 0.5 : (m >= 0.3f ? 0.708 : 1.0);
        }

        case setting::reference:     return referenceGain;
        case setting::integration:   return integrationMs; // from the 201-step position
        // For backlight 0.6: trunc(2.4 + 0.5) = 2.
        case setting::backlight:     return std::trunc ((double) backlight * 4.0 + 0.5); // face 0..4
        case setting::holdTime:      return holdTimeMs; // from the 81-step position
        case setting::overCount:     return overCountSamples;
        case setting::overReference: return overReferenceStep;
        default:                     return 0.0;
    }
}

float MeterSettings::get (int textIndex)
{
    // Checked first, so only indices byText knows reach the offset subtraction.
    if (! byText.contains (textIndex))
        return 0.0f;

    const int settingIndex = textIndex - textIndexOffset;
    return settingIndex == setting::midAttenuation ? (float) midAttenuation : sharedValue (settingIndex);
}

juce::String MeterSettings::getText (int textIndex)
{
    switch (textIndex)
    {
        case 5:
            // Uses -100 dB as the floor for a zero gain; a gain of about 0.251 gives about -12 dB
            // before trimming to one decimal.
            return trimmedDecibelText (juce::Decibels::gainToDecibels ((double) referenceGain, -100.0), 1) + "dBFS";

        case 6:
        {
            // The shown time is the time constant divided by 1.167.
            const double shown = std::trunc ((double) integrationMs * 0.85689802913 + 0.5);
            // The clamp keeps the int64 conversion in range; 350.1 ms shows as trunc(300.0 + 0.5)
            // = 300ms.
            return juce::String ((juce::int64) juce::jlimit (-1.0e15, 1.0e15, shown)) + "ms";
        }

        case 8:
            // Milliseconds times a single-precision 0.001 give seconds, shown with two decimals.
            return trimmedDecibelText ((double) holdTimeMs * 0.0010000000474974513, 2) + "s";

        default:
            return {};
    }
}

void MeterSettings::resetForTesting()
{
    // Clears the values, the loaded flag and the change marks together.
    midAttenuation = 0.0f;
    clearShared();
    loaded = false;
    changed.clearAll();
}

juce::String settingPath (int textIndex)
{
    return byText.path (textIndex);
}

juce::String settingDefaultText (int textIndex)
{
    // An unknown index falls back to "0.5".
    return byText.contains (textIndex) ? juce::String (byText.stored (textIndex).defaultText) : juce::String ("0.5");
}

float settingFallback (int textIndex)
{
    return byText.contains (textIndex) ? byText.stored (textIndex).fallback : 0.0f;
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
    // The lambda adds the offset back, because get takes text indices while the table works by
    // setting index.
    kit::saveSettings (settingsTable, MeterSettings::changed, [] (int settingIndex) {
        return MeterSettings::get (settingIndex + MeterSettings::textIndexOffset);
    });
}
} // namespace veld::arlo
