#pragma once

#include "kit/Relaxed.h"

#include <juce_core/juce_core.h>

namespace veld::arlo
{
using kit::Relaxed;

// The stereo VU meter's settings, shared by every processor and editor of this plug-in file in one
// process. Each setting is kept as a normalised value 0..1 plus the values the meter works with.
// Written on the message thread (and once by the first processor), read by the audio thread
// without a lock: every value is a single relaxed atomic.
//
// Setting index (setSetting) 0..7 and text index (getSetting, getSettingText, the store) 3..10:
// 0/3 meter type, 1/4 mid attenuation, 2/5 reference, 3/6 integration, 4/7 backlight,
// 5/8 hold time, 6/9 over count, 7/10 over reference.
struct MeterSettings
{
    static inline Relaxed<float> meterType;        // below 0.5 type A, else type B
    static inline Relaxed<float> midAttenuation;   // >= 0.6: 0.5, >= 0.3: 0.708, else 1
    static inline Relaxed<double> reference;
    static inline Relaxed<double> referenceGain;   // input amplitude of the reference level
    static inline Relaxed<double> signalGain;      // 1 / referenceGain
    static inline Relaxed<double> integration;
    static inline Relaxed<double> integrationMs;   // ballistic time constant
    static inline Relaxed<double> backlight;
    static inline Relaxed<float> holdTime;         // a multiple of 1/80
    static inline Relaxed<double> holdTimeMs;
    static inline Relaxed<float> overCount;
    static inline Relaxed<double> overCountSamples;  // 1..10
    static inline Relaxed<float> overReference;
    static inline Relaxed<double> overReferenceStep; // 0, 1/3, 2/3 or 1

    // Set by the first processor of the process, which loads the store; never cleared in use.
    static inline Relaxed<bool> loaded;

    // True once a setting changed since the values were last loaded or saved.
    static inline Relaxed<bool> changedSinceStore;

    static constexpr int numSettings = 8;
    static constexpr int textIndexOffset = 3;

    // Stores a normalised value for setting index 0..7 and recomputes what derives from it.
    // A value that is not finite is ignored; others are limited to 0..1.
    static void set (int settingIndex, float value);

    // The normalised value of text index 3..10 as float; 0 for any other index.
    static float get (int textIndex);

    // The display text of text index 5 (reference), 6 (integration) or 8 (hold time); empty otherwise.
    static juce::String getText (int textIndex);

    // For tests only: back to the process-start state (all zero, not loaded), so a test can run
    // the once-per-process load again.
    static void resetForTesting();
};

// The store path of a text index: the product key followed by the value name, e.g.
// "HKEY_CURRENT_USER\Software\Veld-works\VELDARLO\vuType"; empty for an unknown index.
juce::String settingPath (int textIndex);

// The text a missing store value reads as: "0.222" (over count), "1.0" (over reference), else "0.5".
juce::String settingDefaultText (int textIndex);

// The value that replaces a stored value outside 0..1, by text index.
float settingFallback (int textIndex);

// The store text of a value: the float widened to double in C-locale "%.9g" form, whatever the
// process locale (0.222f gives "0.222000003").
juce::String settingNumberText (float value);

// A number as the framework's decibel text would show it (floor -100, "+" for values >= 0,
// magnitude rounded half up to the given decimals, " dB"), then trimmed of leading "+" and
// trailing " dB" characters: 0.10 for 0.1 with 2 decimals, -0.0 for -0.0004 with 1.
juce::String trimmedDecibelText (double value, int decimals);

// The stored value of text index 3..10, or the value of its default text when it is missing.
float readRegistrySetting (int textIndex);

// Stores one value for text index 3..10; a failed write is ignored.
void writeRegistrySetting (int textIndex, float value);

// Writes all eight settings in the order integration, reference, meter type, backlight,
// mid attenuation, hold time, over count, over reference.
void saveSettings();

// What a closing processor writes: all eight settings when they changed since they were last
// loaded or saved; otherwise only the values missing from the store, so settings that another
// process saved meanwhile are not reverted.
void saveSettingsOnClose();
} // namespace veld::arlo
