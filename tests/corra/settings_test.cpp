// The stereo PPM settings: derived values, detents and texts, the per-instance coefficients, the
// store's texts, the once-per-process load and what a save writes.
#include "CorraHarness.h"

#include "kit/MeterSteps.h"
#include "platform/WindowsRegistry.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
using namespace veld::corra;
using veld::corra::test::freshProcess;
using veld::corra::test::storeFile;
using veld::platform::WindowsRegistry;

// The mono PPM edition reads ids 0..5 of this key (all but the mid attenuation), in the same order.
constexpr auto monoReader = veld::kit::readerOf (settingsTable, std::array<int, 6> { 0, 1, 2, 3, 4, 5 });
// The mono reader is valid and is marked as one that never writes to the key.
static_assert (veld::kit::isValidTable (monoReader) && ! monoReader.writes);
// Loading follows table order: the first id loaded is 0 and the last is 5.
static_assert (monoReader.loadOrder[0] == 0 && monoReader.loadOrder[5] == 5);
// The reader keeps the stereo table's default text for the integration and a fallback of 0 for
// over reference.
static_assert (veld::kit::sameText (monoReader.settings[1].defaultText, "0.52") && monoReader.settings[5].fallback == 0.0f);

// Every test starts as a fresh host process on an empty store, so each processor made first in a
// test is the one that loads.
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { freshProcess(); }
};

// A failed ASSERT here ends only this helper, but the failure still fails the calling test.
void storeText (int textIndex, const juce::String& text)
{
    ASSERT_TRUE (WindowsRegistry::setValue (settingPath (textIndex), text));
}

juce::String stored (int textIndex)
{
    // An absent value reads as "missing", which keeps it apart from an empty or zero text.
    return WindowsRegistry::getValue (settingPath (textIndex), "missing");
}

// --- times: positions, detents, milliseconds and texts ----------------------------------------

struct TimeCase
{
    int setting;        // integration, or hold time (return time behaves identically)
    // Knob values are position / 80, so d runs from 0 to 20 in quarter steps.
    int position;       // 0..80; d = position / 4
    float replacement;  // d after the detent table (d itself where none applies)
    // Expected milliseconds: for integration, 101^(d·0.05) − 1; for hold and return,
    // 100·100^(d·0.05).
    double ms;
    double tolerance;   // the figures are rounded
    const char* text;
};

// Each case checks the quantised value, the derived milliseconds against a figure and the formula,
// and the shown text, for 81 positions per time.
TEST_F (SettingsTest, TimePositionsDetentsMillisecondsAndTexts)
{
    // Return time shares the hold cases, so only these two are named.
    constexpr int I = setting::integration, H = setting::holdTime;
    // Example: position 24 gives d = 6, which the table replaces with 6.25; 101^0.3125 − 1 ≈ 3.230
    // ms, shown as "3.2ms".
    const TimeCase cases[] {
        { I, 0, 0.0f, 0.0, 1e-12, "0.0ms" },
        { I, 7, 1.6f, 0.447, 0.0005, "0.4ms" },
        { I, 8, 1.7f, 0.480, 0.0005, "0.5ms" },
        { I, 24, 6.25f, 3.230, 0.0005, "3.2ms" }, // 6 becomes 6.25 and is not compared again
        { I, 25, 6.4f, 3.379, 0.0005, "3.4ms" },
        { I, 32, 8.095f, 5.475, 0.0005, "5.5ms" },
        { I, 40, 10.4f, 10.022, 0.0005, "10.0ms" },
        { I, 41, 10.45f, 10.1496, 0.00005, "10.1ms" }, // the default 0.52
        { I, 42, 10.6f, 10.542, 0.0005, "10.5ms" },
        { I, 47, 11.6f, 13.538, 0.0005, "13.5ms" },
        { I, 48, 11.73f, 13.981, 0.0005, "14.0ms" },
        { I, 56, 14.12f, 25.005, 0.0005, "25.0ms" },
        { I, 64, 16.09f, 39.971, 0.0005, "40.0ms" },
        { I, 72, 18.47f, 69.956, 0.0005, "70.0ms" },
        { I, 73, 18.5f, 70.449, 0.0005, "70.4ms" },
        { I, 74, 18.65f, 72.966, 0.0005, "73.0ms" },
        { I, 80, 20.0f, 100.0, 1e-9, "100.0ms" },
        { H, 0, 0.0f, 100.0, 1e-9, "0.10s" },
        { H, 7, 1.6f, 144.54, 0.005, "0.14s" },
        { H, 8, 1.7f, 147.91, 0.005, "0.15s" },
        { H, 23, 5.6f, 363.08, 0.005, "0.36s" },
        { H, 24, 5.7f, 371.54, 0.005, "0.37s" },
        { H, 32, 8.155f, 653.88, 0.005, "0.65s" },
        { H, 40, 10.0f, 1000.0, 1e-9, "1.00s" },
        { H, 47, 11.6f, 1445.44, 0.005, "1.45s" },
        { H, 48, 11.76f, 1499.6848, 0.01, "1.50s" },
        { H, 56, 14.47f, 2798.98, 0.005, "2.80s" },
        { H, 57, 14.52f, 2831.39, 0.005, "2.83s" },
        { H, 58, 14.6f, 2884.03, 0.005, "2.88s" },
        { H, 64, 16.025f, 4004.05, 0.005, "4.00s" },
        { H, 72, 18.451f, 7000.03, 0.005, "7.00s" },
        { H, 73, 18.5f, 7079.46, 0.005, "7.08s" },
        { H, 74, 18.6f, 7244.36, 0.005, "7.24s" },
        { H, 80, 20.0f, 10000.0, 1e-9, "10.00s" },
    };

    // Hold cases run twice, once for hold time and once for return time, with the same
    // expectations.
    for (const auto& c : cases)
    {
        // For example, position 41 sets 41 / 80 = 0.5125, the integration default.
        const float value = (float) c.position / 80.0f;
        for (const int index : c.setting == H ? std::vector<int> { H, setting::returnTime } : std::vector<int> { I })
        {
            SCOPED_TRACE (testing::Message() << "setting " << index << ", position " << c.position);
            MeterSettings::set (index, value);
            // get returns the position's value, position × 0.0125 worked out in double and then
            // rounded to float, not the raw float that was set.
            EXPECT_EQ (MeterSettings::get (index), (float) (c.position * 0.0125));
            const double ms = index == I ? (double) MeterSettings::integrationMs
                            : index == H ? (double) MeterSettings::holdTimeMs : (double) MeterSettings::returnTimeMs;
            EXPECT_NEAR (ms, c.ms, c.tolerance);
            // The exponent is rounded to float before pow, as the float derived value would be, so
            // the double comparison can be exact.
            const double expectedMs = index == I ? std::pow (101.0, (double) (float) (c.replacement * 0.05)) - 1.0
                                                 : 100.0 * std::pow (100.0, (double) (float) (c.replacement * 0.05));
            EXPECT_DOUBLE_EQ (ms, expectedMs) << "d " << c.replacement;
            // Text indices are setting indices plus 3: reference is 3, integration 4, hold 5,
            // return 6.
            EXPECT_EQ (MeterSettings::getText (index + 3), c.text);
        }
    }

    // Positions are truncated, not rounded: 0.52 is position 41 (41.6), 0.5 position 40.
    MeterSettings::set (I, 0.52f);
    EXPECT_EQ (MeterSettings::getText (4), "10.1ms");
    // Position 40 gives d = 10, replaced by 10.4, which is 10.022 ms.
    MeterSettings::set (I, 0.5f);
    EXPECT_EQ (MeterSettings::getText (4), "10.0ms");
}

// The reference spans −24 to 0 dBFS: gain is 10^(dB / 20) with dB = −24 + 24·value, and text has
// one decimal.
TEST_F (SettingsTest, ReferenceGainAndText)
{
    // 0.999984026 is −0.00038 dB, which keeps its minus sign when rounded to "-0.0"; 0.53125 is
    // −11.25 dB, which rounds to −11.3.
    const struct { float value; double gain; const char* text; } cases[] {
        { 0.0f, 0.0630957, "-24.0dBFS" },
        { 0.5f, 0.2511886, "-12.0dBFS" },
        { 1.0f, 1.0, "0.0dBFS" },
        { 0.999984026f, 0.99995586, "-0.0dBFS" }, // the reference knob at 24
        { 0.53125f, 0.2738420, "-11.3dBFS" },     // -11.25 dB exactly: half up
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        MeterSettings::set (setting::reference, c.value);
        EXPECT_NEAR (MeterSettings::referenceGain, c.gain, 1e-7);
        // The signal gain must be exactly the reciprocal, not just close to it.
        EXPECT_EQ (MeterSettings::signalGain, 1.0 / MeterSettings::referenceGain);
        EXPECT_EQ (MeterSettings::getText (3), c.text);
    }
}

// Each derived value changes at its threshold: over count 1 to 10, over reference in thirds, and
// mid attenuation as gain factors.
TEST_F (SettingsTest, CountsStepsAndFactorsAtTheirThresholds)
{
    struct Case { int setting; float value; double derived; };
    const Case cases[] {
        { setting::overCount, 0.0f, 1 },       { setting::overCount, 0.222f, 3 },      { setting::overCount, 1.0f, 10 },
        { setting::overReference, 0.16f, 0 },  { setting::overReference, 0.17f, 1.0 / 3 },
        { setting::overReference, 1.0f, 1 },
        { setting::midAttenuation, 0.29f, 1.0f }, { setting::midAttenuation, 0.3f, 0.708f },
        { setting::midAttenuation, 0.6f, 0.5f },
    };

    for (const auto& c : cases)
    {
        MeterSettings::set (c.setting, c.value);
        const double derived = c.setting == setting::overCount       ? (double) MeterSettings::overCountSamples
                             : c.setting == setting::overReference   ? (double) MeterSettings::overReferenceStep
                                                                      : (double) veld::kit::midGain ((float) MeterSettings::midAttenuation);
        EXPECT_EQ (derived, c.derived) << c.setting << " " << c.value;
        // Unlike the times, these settings return the value as set, with no quantising.
        EXPECT_EQ (MeterSettings::get (c.setting), c.value);
    }
}

// Non-finite values and indices outside 0..6 are ignored, while finite values outside 0..1 are
// clamped.
TEST_F (SettingsTest, BadValuesAndIndicesChangeNothing)
{
    MeterSettings::set (setting::overCount, 0.5f);
    for (const float bad : { std::nanf (""), INFINITY, -INFINITY })
        MeterSettings::set (setting::overCount, bad);
    for (const int index : { -1, 7, 100 })
        MeterSettings::set (index, 0.9f);

    EXPECT_EQ (MeterSettings::overCount, 0.5f);
    EXPECT_EQ (MeterSettings::getText (2), "");
    // Text indices 2 and 7 both give an empty text.
    EXPECT_EQ (MeterSettings::getText (7), "");
    // The path table ends at text index 9 (mid attenuation), so 10 has no path.
    EXPECT_EQ (settingPath (10), "");

    MeterSettings::set (setting::overCount, 1.5f); // limited
    EXPECT_EQ (MeterSettings::overCount, 1.0f);
}

// --- coefficients: shared times, each processor's own rate -----------------------------------

TEST_F (SettingsTest, DefaultCoefficientsAtEachProcessorsOwnRate)
{
    // Hold samples equal one second at each rate, since the default hold of 0.5 is 1000 ms.
    const struct { double rate, attack, release, holdSamples; } cases[] {
        { 44100.0, 0.0102359, 6.28685e-5, 44100.0 },
        { 48000.0, 0.0094082, 5.77606e-5, 48000.0 },
    };

    for (const auto& c : cases)
    {
        auto p = test::preparedProcessor (c.rate);
        // Integration time is shared by all processors, while coefficients follow each processor's
        // own rate.
        EXPECT_NEAR (MeterSettings::integrationMs, 10.1496, 5e-5);
        EXPECT_NEAR (p->coefficients().attack, c.attack, 5e-8) << c.rate;
        EXPECT_NEAR (p->coefficients().release, c.release, 5e-11) << c.rate;
        EXPECT_DOUBLE_EQ (p->coefficients().holdSamples, c.holdSamples) << c.rate;
    }

    MeterSettings::set (setting::integration, 0.0f);
    auto p = test::preparedProcessor();
    EXPECT_EQ (p->coefficients().attack, 1.0); // exactly: the needle takes every higher level
}

// --- the store -------------------------------------------------------------------------------

TEST_F (SettingsTest, FirstCloseOnAnEmptyStoreWritesTheDefaultsInOrder)
{
    {
        // This processor is the first in a fresh process, so it loads; closing it at the end of
        // the scope writes the store.
        VeldCorraAudioProcessor p;
        EXPECT_EQ (p.getSettingText (3), "-12.0dBFS");
        EXPECT_EQ (p.getSettingText (4), "10.1ms");
        EXPECT_EQ (p.getSettingText (5), "1.00s");
        EXPECT_EQ (p.getSettingText (6), "1.00s");
    }

    // Values are written in table order as floats at nine significant digits, so 0.5125 appears as
    // 0.512499988.
    EXPECT_EQ (storeFile().loadFileAsString(), "corraReference=0.5\ncorraIntegration=0.512499988\ncorraHold=0.5\n"
                                               "corraReturn=0.5\ncorraOver=0.222000003\ncorraOverReference=0\ncorraMS=0.5\n");
}

TEST_F (SettingsTest, StoredTextsLoadAsNumbersInRangeOrTheirDefaults)
{
    struct Case { const char* text; float loaded; };
    // Texts that are out of range, not finite or negative fall back to the default 0.5, but "abc"
    // loads as 0.
    const Case cases[] { { "1.5", 0.5f }, { "nan", 0.5f }, { "inf", 0.5f }, { "-0.01", 0.5f },
                         { "abc", 0.0f }, { "0.25", 0.25f }, { "1", 1.0f } };

    for (const auto& c : cases)
    {
        // Each case needs a fresh process, because only the first processor in a process loads.
        freshProcess();
        storeText (3, c.text);  // reference, default 0.5
        storeText (9, c.text);  // mid attenuation, default 0.5
        VeldCorraAudioProcessor p;
        EXPECT_EQ (MeterSettings::get (setting::reference), c.loaded) << c.text;
        EXPECT_EQ (MeterSettings::get (setting::midAttenuation), c.loaded) << c.text;
        EXPECT_TRUE (std::isfinite (MeterSettings::signalGain)) << c.text;
    }

    // Missing values read their default texts: over reference "0.0" is the step above the reference.
    freshProcess();
    VeldCorraAudioProcessor p;
    EXPECT_EQ (MeterSettings::overReferenceStep, 0.0);
    // The default text "0.52" truncates to position 41, which is 0.5125.
    EXPECT_EQ (MeterSettings::get (setting::integration), 0.5125f);
    EXPECT_EQ (readRegistrySetting (8), 0.0f);
    EXPECT_EQ (readRegistrySetting (4), 0.52f);
}

// All 81 positions of the three times survive a write as text followed by a read.
TEST_F (SettingsTest, EveryTimePositionSurvivesWriteAndRead)
{
    for (const int index : { setting::integration, setting::holdTime, setting::returnTime })
        for (int position = 0; position <= 80; ++position)
        {
            MeterSettings::set (index, (float) position / 80.0f);
            writeRegistrySetting (index + 3, MeterSettings::get (index));
            const float readBack = readRegistrySetting (index + 3);
            MeterSettings::set (index, readBack);
            EXPECT_EQ (MeterSettings::get (index), (float) (position * 0.0125)) << index << " " << position;
        }

    MeterSettings::set (setting::integration, 0.52f);
    writeRegistrySetting (4, MeterSettings::get (setting::integration));
    // The quantised value is what gets stored, not the 0.52 that was set.
    EXPECT_EQ (stored (4), "0.512499988");
}

TEST_F (SettingsTest, OnlyTheFirstProcessorLoadsAndEveryCloseWritesOnlyWhatChanged)
{
    VeldCorraAudioProcessor first;
    // Writes only the values the empty store lacked, so a later close has nothing unchanged to
    // write.
    saveSettings(); // what the empty store lacked
    storeText (3, "0.75"); // another process saves a newer reference

    {
        VeldCorraAudioProcessor second; // loads nothing
        EXPECT_EQ (MeterSettings::get (setting::reference), 0.5f);
    }
    EXPECT_EQ (stored (3), "0.75"); // closing it without a change writes nothing

    // Marks hold time as changed in the shared settings, so whichever processor closes next writes
    // it.
    first.setSetting (0.0f, 0.0f, setting::holdTime);
    {
        VeldCorraAudioProcessor third;
    }
    // The third processor writes the first processor's hold change but leaves the other process's
    // reference alone.
    EXPECT_EQ (stored (5), "0");
    EXPECT_EQ (stored (3), "0.75");
}

TEST_F (SettingsTest, AValueThatMeansTheSameIsNoChange)
{
    VeldCorraAudioProcessor p;
    saveSettings();
    // After the save, no setting is marked as changed.
    ASSERT_FALSE (MeterSettings::changed.any());

    // What the editor's controls send back for the stored values: over reference 0 (step 0 of
    // 0.333), over count 2 x 0.111, the mid switch's middle position, a time knob's fine value
    // on the same position.
    MeterSettings::set (setting::overReference, 0.0f);
    // 2 × 0.111 is the over count 0.222 that is already stored, in the form the count control
    // sends.
    MeterSettings::set (setting::overCount, (float) (2 * (double) 0.111f));
    MeterSettings::set (setting::midAttenuation, 0.5f);
    // 0.505 × 80 = 40.4 truncates to position 40, the same as the stored 0.5.
    MeterSettings::set (setting::holdTime, 0.505f);
    EXPECT_FALSE (MeterSettings::changed.any());

    // 0.6 falls on the 0.5 factor from the threshold test, a different factor from the stored
    // value's, so it counts as a change.
    MeterSettings::set (setting::midAttenuation, 0.6f); // another factor
    EXPECT_TRUE (MeterSettings::changed.isMarked (setting::midAttenuation));
}
} // namespace
