#pragma once

#include "kit/Relaxed.h"
#include "kit/SettingTexts.h"
#include "kit/SettingsStore.h"
#include "kit/SettingsTable.h"

#include <juce_core/juce_core.h>

namespace veld::arlo
{
using kit::Relaxed;
using kit::trimmedDecibelText;

// Setting indices (setSetting); the text index (getSetting, getSettingText, the store) is the
// setting index + 3.
namespace setting
{
constexpr int meterType = 0, midAttenuation = 1, reference = 2, integration = 3, backlight = 4,
              holdTime = 5, overCount = 6, overReference = 7;
}

// The stereo VU settings in the store, by setting index: value name, text when missing, value
// that replaces one outside 0..1. Loaded and saved in the same order, integration first. The
// mono VU edition reads this key with ids of its own (kit::readerOf) and never writes it.
inline constexpr kit::SettingsTable<8> settingsTable {
    "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDARLO",
    { {
        { "vuType", "0.5", 0.0f },        // missing: type B; out of range: type A
        { "vuM", "0.5", 0.5f },
        { "vuReference", "0.5", 0.5f },
        { "vuIntegration", "0.5", 0.5f },
        { "vuBacklit", "0.5", 0.5f },
        { "vuHold", "0.5", 0.5f },
        { "vuOver", "0.222", 0.222f },
        { "vuOverRef", "1.0", 1.0f },
    } },
    { setting::integration, setting::reference, setting::meterType, setting::backlight,
      setting::midAttenuation, setting::holdTime, setting::overCount, setting::overReference },
    { setting::integration, setting::reference, setting::meterType, setting::backlight,
      setting::midAttenuation, setting::holdTime, setting::overCount, setting::overReference },
};
static_assert (kit::isValidTable (settingsTable));

// What the VU settings derive from their normalised values x (0..1), in the precision each rule
// states. Pure; the stereo edition's MeterSettings and the mono edition's own set both use them.
namespace derive
{
double referenceGain (float x);      // input amplitude of the reference level: 10^((24 x - 24) / 20)
double integrationMs (float x);      // the ballistic time constant, on 201 steps
float quantisedHoldTime (float x);   // the hold time on its 81 positions, a multiple of 1/80
double holdTimeMs (float quantised); // from a quantised hold time, through the hold detents
double overCountSamples (float x);   // 1..10
double overReferenceStep (float x);  // 0, 1/3, 2/3 or 1

// The rise and fall low-passes of a needle for a meter type (below 0.5 type A, else B) and an
// integration time in ms; Q is set before the frequency. Not finite when the time is not above 0.
struct Ballistics
{
    double riseQ, riseFrequency, fallQ, fallFrequency;
};
Ballistics ballistics (float meterType, double integrationMs);
} // namespace derive

// The values both VU editions keep for the seven settings they share, by this edition's setting
// index (the mono edition maps its ids onto them). Each edition has its own set, shared by its
// processors and editors in one process: Edition is the settings struct that derives from this.
// Read by audio threads without a lock: every value is a single relaxed atomic.
template <typename Edition>
struct VuSettingValues
{
    static inline Relaxed<float> meterType;          // below 0.5 type A, else type B
    static inline Relaxed<double> reference;
    static inline Relaxed<double> referenceGain;     // input amplitude of the reference level
    static inline Relaxed<double> signalGain;        // 1 / referenceGain
    static inline Relaxed<double> integration;
    static inline Relaxed<double> integrationMs;     // ballistic time constant
    static inline Relaxed<double> backlight;
    static inline Relaxed<float> holdTime;           // a multiple of 1/80
    static inline Relaxed<double> holdTimeMs;
    static inline Relaxed<float> overCount;
    static inline Relaxed<double> overCountSamples;  // 1..10
    static inline Relaxed<float> overReference;
    static inline Relaxed<double> overReferenceStep; // 0, 1/3, 2/3 or 1

protected:
    // Stores x (already limited to 0..1) for a shared setting and derives its values; any other
    // index changes nothing.
    static void storeShared (int settingIndex, float x)
    {
        switch (settingIndex)
        {
            case setting::meterType:
                meterType = x;
                break;

            case setting::reference:
            {
                reference = (double) x;
                const double gain = derive::referenceGain (x);
                referenceGain = gain;
                signalGain = 1.0 / gain;
                break;
            }

            case setting::integration:
                integration = (double) x;
                integrationMs = derive::integrationMs (x);
                break;

            case setting::backlight:
                backlight = (double) x;
                break;

            case setting::holdTime:
            {
                const float quantised = derive::quantisedHoldTime (x);
                holdTime = quantised;
                holdTimeMs = derive::holdTimeMs (quantised);
                break;
            }

            case setting::overCount:
                overCount = x;
                overCountSamples = derive::overCountSamples (x);
                break;

            case setting::overReference:
                overReference = x;
                overReferenceStep = derive::overReferenceStep (x);
                break;

            default:
                break;
        }
    }

    // The normalised value of a shared setting as float; 0 otherwise.
    static float sharedValue (int settingIndex)
    {
        switch (settingIndex)
        {
            case setting::meterType:     return meterType;
            case setting::reference:     return (float) reference;
            case setting::integration:   return (float) integration;
            case setting::backlight:     return (float) backlight;
            case setting::holdTime:      return holdTime;
            case setting::overCount:     return overCount;
            case setting::overReference: return overReference;
            default:                     return 0.0f;
        }
    }

    // Every shared value back to 0.
    static void clearShared()
    {
        meterType = 0.0f;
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
    }
};

// The stereo VU meter's settings, shared by every processor and editor of this plug-in file in one
// process. Each setting is kept as a normalised value 0..1 plus the values the meter works with.
// Written on the message thread (and once by the first processor), read by the audio thread
// without a lock: every value is a single relaxed atomic.
//
// Setting index (setSetting) 0..7 and text index (getSetting, getSettingText, the store) 3..10:
// 0/3 meter type, 1/4 mid attenuation, 2/5 reference, 3/6 integration, 4/7 backlight,
// 5/8 hold time, 6/9 over count, 7/10 over reference.
struct MeterSettings : VuSettingValues<MeterSettings>
{
    static inline Relaxed<float> midAttenuation;   // >= 0.6: 0.5, >= 0.3: 0.708, else 1

    // Set by the first processor of the process, which loads the store; never cleared in use.
    static inline Relaxed<bool> loaded;

    static constexpr int numSettings = 8;
    static constexpr int textIndexOffset = 3;

    // By setting index: set once a new value changed the setting's meaning (see meaning) since
    // the values were last loaded or saved; what a save writes besides the values the store lacks.
    static inline kit::ChangeMarks<numSettings> changed;

    // Stores a normalised value for setting index 0..7 and recomputes what derives from it.
    // A value that is not finite is ignored; others are limited to 0..1. Marks the setting as
    // changed when its meaning moved.
    static void set (int settingIndex, float value);

    // What the meter makes of a setting index's current value, so a value that quantises to the
    // same behaviour is no change: type A (0) or B (1), the mid factor, the reference gain, the
    // quantised integration time in ms, the backlight face 0..4, the quantised hold time in ms,
    // the over count in samples, the over-reference step. 0 for any other index.
    static double meaning (int settingIndex);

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
inline juce::String settingNumberText (float value) { return kit::numberText (value); }

// The stored value of text index 3..10, or the value of its default text when it is missing.
float readRegistrySetting (int textIndex);

// Stores one value for text index 3..10; a failed write is ignored.
void writeRegistrySetting (int textIndex, float value);

// The save of the settings face and of every processor destructor: writes the settings changed
// since they were last loaded or saved, and those the store lacks, in one replacement (the save
// rule of kit/SettingsStore.h); what other processes saved meanwhile stays. A failed write is
// reported on stderr and keeps the change marks for the next save.
void saveSettings();
} // namespace veld::arlo
