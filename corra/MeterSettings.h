#pragma once

#include "kit/Relaxed.h"
#include "kit/SettingTexts.h"
#include "kit/SettingsStore.h"
#include "kit/SettingsTable.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

namespace veld::corra
{
using kit::Relaxed;

// Setting indices (setSetting, the store's ids); the text index (getSettingText, the store
// functions below) is the setting index + 3.
namespace setting
{
constexpr int reference = 0, integration = 1, holdTime = 2, returnTime = 3, overCount = 4,
              overReference = 5, midAttenuation = 6;
}

// Text indices of the four settings shown as text (getSettingText).
namespace text
{
constexpr int reference = 3, integration = 4, holdTime = 5, returnTime = 6;
}

// The stereo PPM settings in the store, by setting index: value name, text when missing, value
// that replaces one not within 0..1. Loaded and saved in setting-index order. The mono PPM
// edition reads ids 0..5 of this key (kit::readerOf) and never writes it.
inline constexpr kit::SettingsTable<7> settingsTable {
    "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDCORRA",
    { {
        { "corraReference", "0.5", 0.5f },
        { "corraIntegration", "0.52", 0.52f },
        { "corraHold", "0.5", 0.5f },
        { "corraReturn", "0.5", 0.5f },
        { "corraOver", "0.222", 0.222f },
        { "corraOverReference", "0.0", 0.0f },
        { "corraMS", "0.5", 0.5f },
    } },
    { setting::reference, setting::integration, setting::holdTime, setting::returnTime,
      setting::overCount, setting::overReference, setting::midAttenuation },
    { setting::reference, setting::integration, setting::holdTime, setting::returnTime,
      setting::overCount, setting::overReference, setting::midAttenuation },
};
static_assert (kit::isValidTable (settingsTable));

// What set derives from a normalised value, by the stereo PPM's single-precision steps; the mono
// PPM edition derives its own copy of the settings with the same functions.
// The time in ms of a time setting's normalised value, quantised to its 81 positions with the
// detents of the knob; what set stores for integration (attack) and for hold or return.
double integrationMsFor (float value);
double holdOrReturnMsFor (float value);
// A time setting's stored value: its knob position trunc (x * 80) (in float: 0.52 gives 41, not
// 42) times 0.0125.
double quantisedTimeFor (float value);
// The input amplitude of the reference level: 10^((24 x - 24) * 0.05), 0.05 in single precision.
double referenceGainFor (float value);
// Samples over before an over counts: trunc (x * 9 + 0.5) + 1 in double, 1..10.
double overCountSamplesFor (float value);
// trunc (x * 3 + 0.5) / 3 in double: 0 (8.15 dB above the reference), 1/3, 2/3 or 1 (0 dBFS).
double overReferenceStepFor (float value);

// The values both PPM editions keep for the six settings they share: setting indices 0..5 here,
// the same ids in the mono edition. Each edition has its own set, shared by its processors and
// editors in one process: Edition is the settings struct that derives from this. Read by audio
// threads without a lock: every value is a single relaxed atomic. `generation` moves after every
// write of a time, with release order, so a reader that sees it move (acquire) sees the new times.
template <typename Edition>
struct PpmSettingValues
{
    static inline Relaxed<double> reference;
    static inline Relaxed<double> referenceGain;   // input amplitude of the reference level (needle 1.0)
    static inline Relaxed<double> signalGain;      // 1 / referenceGain
    static inline Relaxed<double> integration;     // a multiple of 1/80
    static inline Relaxed<double> integrationMs;   // attack to within 1 %: 0 .. 100 ms
    static inline Relaxed<double> holdTime;        // a multiple of 1/80
    static inline Relaxed<double> holdTimeMs;      // 100 ms .. 10 s
    static inline Relaxed<double> returnTime;      // a multiple of 1/80
    static inline Relaxed<double> returnTimeMs;    // fall by a factor of 16: 100 ms .. 10 s
    static inline Relaxed<float> overCount;
    static inline Relaxed<double> overCountSamples;  // 1..10
    static inline Relaxed<float> overReference;
    static inline Relaxed<double> overReferenceStep; // 0, 1/3, 2/3 or 1

    // Moves whenever integrationMs, holdTimeMs or returnTimeMs is written.
    static inline std::atomic<std::uint32_t> generation { 0 };

protected:
    // Stores x (already limited to 0..1) for a shared setting and derives its values; any other
    // index changes nothing.
    static void storeShared (int settingIndex, float x)
    {
        bool timeChanged = false;

        switch (settingIndex)
        {
            case setting::reference:
            {
                reference = (double) x;
                const double gain = referenceGainFor (x);
                if (gain != referenceGain)
                {
                    referenceGain = gain;
                    signalGain = 1.0 / gain;
                }
                break;
            }

            case setting::integration:
                integration = quantisedTimeFor (x);
                integrationMs = integrationMsFor (x);
                timeChanged = true;
                break;

            case setting::holdTime:
                holdTime = quantisedTimeFor (x);
                holdTimeMs = holdOrReturnMsFor (x);
                timeChanged = true;
                break;

            case setting::returnTime:
                returnTime = quantisedTimeFor (x);
                returnTimeMs = holdOrReturnMsFor (x);
                timeChanged = true;
                break;

            case setting::overCount:
                overCount = x;
                overCountSamples = overCountSamplesFor (x);
                break;

            case setting::overReference:
                overReference = x;
                overReferenceStep = overReferenceStepFor (x);
                break;

            default:
                break;
        }

        // After the times: a processor that sees the generation move re-derives from them.
        if (timeChanged)
            generation.fetch_add (1, std::memory_order_release);
    }

    // The normalised value of a shared setting as float (what the store holds); 0 otherwise.
    static float sharedValue (int settingIndex)
    {
        switch (settingIndex)
        {
            case setting::reference:     return (float) reference;
            case setting::integration:   return (float) integration;
            case setting::holdTime:      return (float) holdTime;
            case setting::returnTime:    return (float) returnTime;
            case setting::overCount:     return overCount;
            case setting::overReference: return overReference;
            default:                     return 0.0f;
        }
    }

    // Every shared value back to 0, then the generation moved.
    static void clearShared()
    {
        reference = 0.0;
        referenceGain = 0.0;
        signalGain = 0.0;
        integration = 0.0;
        integrationMs = 0.0;
        holdTime = 0.0;
        holdTimeMs = 0.0;
        returnTime = 0.0;
        returnTimeMs = 0.0;
        overCount = 0.0f;
        overCountSamples = 0.0;
        overReference = 0.0f;
        overReferenceStep = 0.0;
        generation.fetch_add (1, std::memory_order_release);
    }
};

// The stereo PPM meter's settings, shared by every processor and editor of this plug-in file in
// one process: each as a normalised value 0..1 plus what the meter works with. Only sample-rate
// free values are shared (times in ms, gains, counts); each processor derives its per-sample
// coefficients from the times at its own rate (VeldCorraAudioProcessor).
//
// Written on the message thread (and once by the first processor), read by the audio thread
// without a lock (see PpmSettingValues); the mid attenuation is this edition's own.
struct MeterSettings : PpmSettingValues<MeterSettings>
{
    static inline Relaxed<double> midAttenuation;    // >= 0.6: 0.5, >= 0.3: 0.708, else 1

    // Set by the first processor of the process, which loads the store; never cleared in use.
    static inline Relaxed<bool> loaded;

    static constexpr int numSettings = 7;
    static constexpr int textIndexOffset = 3;

    // By setting index: set once a new value changed the setting's meaning (see meaning) since
    // the values were last loaded or saved; what a save writes besides the values the store lacks.
    static inline kit::ChangeMarks<numSettings> changed;

    // Stores a normalised value for setting index 0..6 and recomputes what derives from it. A
    // value that is not finite, or an index outside 0..6, is ignored; others are limited to 0..1.
    // Marks the setting as changed when its meaning moved.
    static void set (int settingIndex, float value);

    // What the meter makes of a setting's current value, so a value that quantises to the same
    // behaviour is no change: the reference gain, the three times in ms, the over count in
    // samples, the over-reference step, the mid factor. 0 for any other index.
    static double meaning (int settingIndex);

    // The normalised value of setting index 0..6 as float (what the store holds); 0 otherwise.
    static float get (int settingIndex);

    // The display text of text index 3 (reference), 4 (integration), 5 (hold time) or
    // 6 (return time); empty for any other index.
    static juce::String getText (int textIndex);

    // For tests only: back to the process-start state (all zero, not loaded).
    static void resetForTesting();
};

// The store path of a text index 3..9, e.g. "HKEY_CURRENT_USER\Software\Veld-works\VELDCORRA\corraHold";
// empty for an unknown index.
juce::String settingPath (int textIndex);

// The stored value of text index 3..9 (its default text when missing), as the store's text reads
// with juce::String::getFloatValue; 0 for an unknown index.
float readRegistrySetting (int textIndex);

// Stores one value for text index 3..9; a failed write is ignored.
void writeRegistrySetting (int textIndex, float value);

// The save of the settings face and of every processor destructor: writes the settings changed
// since they were last loaded or saved, and those the store lacks, in one replacement (the save
// rule of kit/SettingsStore.h); what other processes saved meanwhile stays. Message thread or the
// host's teardown thread, never the audio thread.
void saveSettings();
} // namespace veld::corra
