// The stereo VU settings: derived values and display texts, the store's number text (also under
// a comma-decimal locale), the store paths and defaults, and the order of a save.
#include "ArloHarness.h"

#include "platform/WindowsRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cstdio>
#include <limits>
#include <string>

namespace
{
using namespace veld::arlo;
using veld::arlo::test::freshProcess;
using veld::arlo::test::storeFile;
using veld::platform::WindowsRegistry;

// A mono edition reads this key with ids of its own (type, reference, integration, backlight,
// hold, over count, over reference) in the stereo load order without the mid attenuation.
constexpr auto monoReader = veld::kit::readerOf (settingsTable, std::array<int, 7> { 0, 2, 3, 4, 5, 6, 7 });
// The mono reader built from the stereo table passes the kit's table check, and its writes flag is
// off.
static_assert (veld::kit::isValidTable (monoReader) && ! monoReader.writes);
// Stereo loads integration, reference, type, backlight, mid, hold, over, over reference (stereo
// indices 3, 2, 0, 4, 1, 5, 6, 7). Dropping the mid attenuation (stereo 1) and switching to mono
// ids gives 2, 1, 0, 3, 4, 5, 6, which these entries check.
static_assert (monoReader.loadOrder[0] == 2 && monoReader.loadOrder[1] == 1 && monoReader.loadOrder[2] == 0
               && monoReader.loadOrder[3] == 3 && monoReader.loadOrder[6] == 6);
static_assert (monoReader.settings[0].fallback == 0.0f && veld::kit::sameText (monoReader.settings[0].defaultText, "0.5"));

class SettingsTest : public ::testing::Test
{
protected:
    // Each test starts as a fresh host process on an empty store, because MeterSettings holds
    // static state shared by every test.
    void SetUp() override { freshProcess(); }
};

// --- derived values and texts ---------------------------------------------------------------

struct ReferenceCase { float value; double gain; const char* text; };

// Reference is setting index 2, shown at text index 5, and spans −24 to 0 dBFS linearly. For
// example, 0.5 gives 24 × (0.5 − 1) = −12 dB, a gain of 10^(−12/20) ≈ 0.2512. Knob steps of
// 0.041666 stop just short of 1, so the top reads −0.0dBFS with a gain just under 1.
TEST_F (SettingsTest, ReferenceGainAndText)
{
    const ReferenceCase cases[] {
        { 0.0f, 0.0630957, "-24.0dBFS" },
        { 0.5f, 0.2511886, "-12.0dBFS" },
        { 1.0f, 1.0, "0.0dBFS" },
        { (float) (24 * (double) 0.041666f), 0.99995586, "-0.0dBFS" }, // top of the knob: just below 0 dB
        { (float) (12 * (double) 0.041666f), 0.2511831, "-12.0dBFS" },
        { (float) (23 * (double) 0.041666f), 0.8912132, "-1.0dBFS" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        MeterSettings::set (2, c.value);
        EXPECT_NEAR (MeterSettings::referenceGain, c.gain, 1e-7);
        // signalGain must stay the exact reciprocal of referenceGain for every reference value.
        EXPECT_DOUBLE_EQ (MeterSettings::signalGain, 1.0 / MeterSettings::referenceGain);
        EXPECT_EQ (MeterSettings::getText (5), c.text);
        EXPECT_EQ (MeterSettings::get (5), c.value);
    }
}

struct IntegrationCase { float value; double ms; const char* text; };

// Integration runs geometrically from 61.89 ms at 0, through 350.10 ms at 0.5, to 1980.47 ms at 1;
// each half of the range is a factor of about 5.657. The text shows about 0.857 of that time
// (53/61.89, 300/350.10, 1697/1980.47).
TEST_F (SettingsTest, IntegrationTimeAndText)
{
    const IntegrationCase cases[] {
        { 0.0f, 61.89, "53ms" },
        { 0.5f, 350.10, "300ms" },
        { 1.0f, 1980.47, "1697ms" },
        { 0.35f, 208.17, "178ms" },
        { 0.349f, 208.17, "178ms" }, // 201 steps: 69.8 rounds to step 70 as well
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        MeterSettings::set (3, c.value);
        EXPECT_NEAR (MeterSettings::integrationMs, c.ms, 0.01); // the figures are rounded to 0.01
        EXPECT_EQ (MeterSettings::getText (6), c.text);
        // get returns the value as it was set, not its step, so 0.349 reads back as 0.349.
        EXPECT_EQ (MeterSettings::get (6), c.value);
    }
}

struct HoldCase { float value; float stored; double ms; const char* text; };

// Hold is quantised to 1/80: 0.603 × 80 = 48.24 gives position 48, stored as 0.6. The end points
// and the middle fit 100 ms × 10^(2v) (100, 1000 and 10000 ms), and so does 1/80 at 105.93 ms.
// Other positions carry their own figures, listed case by case. The text is in seconds with two
// decimals.
TEST_F (SettingsTest, HoldTimeDetentsAndText)
{
    const HoldCase cases[] {
        { 0.0f, 0.0f, 100.0, "0.10s" },
        { 1.0f / 80, 0.0125f, 105.93, "0.11s" },
        { 4 / 80.0f, 0.05f, 125.89, "0.13s" },      // d 1
        { 0.5f, 0.5f, 1000.0, "1.00s" },
        { 0.5125f, 0.5125f, 1059.25, "1.06s" },
        { 1.0f, 1.0f, 10000.0, "10.00s" },
        { 0.6f, 0.6f, 1499.68, "1.50s" },  // position 48, d 12 -> 11.76
        { 0.1f, 0.1f, 147.91, "0.15s" },   // d 2 -> 1.7
        { 0.603f, 0.6f, 1499.68, "1.50s" }, // quantised to the nearest 1/80
        // every detent, by position p (d = p / 4)
        { 7 / 80.0f, 0.0875f, 144.54, "0.14s" },
        { 23 / 80.0f, 0.2875f, 363.08, "0.36s" },
        { 24 / 80.0f, 0.3f, 371.54, "0.37s" },
        { 32 / 80.0f, 0.4f, 653.88, "0.65s" },
        { 47 / 80.0f, 0.5875f, 1445.44, "1.45s" },
        { 56 / 80.0f, 0.7f, 2798.98, "2.80s" },
        { 57 / 80.0f, 0.7125f, 2831.39, "2.83s" },
        { 58 / 80.0f, 0.725f, 2884.03, "2.88s" },
        { 64 / 80.0f, 0.8f, 4004.05, "4.00s" },
        { 72 / 80.0f, 0.9f, 7000.03, "7.00s" },
        { 73 / 80.0f, 0.9125f, 7079.46, "7.08s" },
        { 74 / 80.0f, 0.925f, 7244.36, "7.24s" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        MeterSettings::set (5, c.value);
        // holdTime keeps the quantised value, not the value passed to set.
        EXPECT_EQ (MeterSettings::holdTime, c.stored);
        EXPECT_NEAR (MeterSettings::holdTimeMs, c.ms, 0.005);
        EXPECT_EQ (MeterSettings::getText (8), c.text);
    }
}

// Every count case fits 1 + round(9 × value): 0.5 × 9 = 4.5 rounds to 5, giving 6 samples. Every
// step case fits round(3 × value) / 3: 0.17 × 3 = 0.51 gives 1/3.
TEST_F (SettingsTest, OverCountAndOverReferenceSteps)
{
    const std::pair<float, double> counts[] { { 0.0f, 1 }, { 0.222f, 3 }, { 0.5f, 6 }, { 0.999f, 10 }, { 1.0f, 10 } };
    for (const auto& [value, samples] : counts)
    {
        MeterSettings::set (6, value);
        EXPECT_EQ (MeterSettings::overCountSamples, samples) << value;
        // Like the other settings, get returns the unquantised value, so 0.999 reads back as
        // 0.999.
        EXPECT_EQ (MeterSettings::get (9), value);
    }

    const std::pair<float, double> steps[] { { 0.0f, 0 }, { 0.16f, 0 }, { 0.17f, 1.0 / 3 }, { 0.5f, 2.0 / 3 }, { 0.999f, 1 } };
    for (const auto& [value, step] : steps)
    {
        MeterSettings::set (7, value);
        EXPECT_EQ (MeterSettings::overReferenceStep, step) << value;
        EXPECT_EQ (MeterSettings::get (10), value);
    }
}

// Setting indices 0..7 and text indices 3..10 are offset by 3, so set(4) is read back through
// get(7).
TEST_F (SettingsTest, PlainSettingsAndIndexMapping)
{
    MeterSettings::set (0, 1.0f);
    MeterSettings::set (1, 0.5f);
    MeterSettings::set (4, 0.75f);
    EXPECT_EQ (MeterSettings::get (3), 1.0f);
    EXPECT_EQ (MeterSettings::get (4), 0.5f);
    EXPECT_EQ (MeterSettings::get (7), 0.75f);

    // Indices outside the lists change and show nothing.
    MeterSettings::set (8, 0.3f);
    // Set indices outside 0..7 on either side are dropped. Unlisted text indices read 0, and type
    // and backlight show no display text.
    MeterSettings::set (-1, 0.3f);
    EXPECT_EQ (MeterSettings::get (2), 0.0f);
    EXPECT_EQ (MeterSettings::get (11), 0.0f);
    EXPECT_EQ (MeterSettings::getText (3), "");
    EXPECT_EQ (MeterSettings::getText (7), "");
}

// NaN and infinity both leave the previous value and its derived time untouched. Finite values
// outside 0..1 are clamped instead: 7 makes the reference 1 (gain 1.0), and −3 makes the over
// count 0 (1 sample).
TEST_F (SettingsTest, NonFiniteValueIsIgnoredAndOthersAreLimited)
{
    MeterSettings::set (3, 0.5f);
    MeterSettings::set (3, std::numeric_limits<float>::quiet_NaN());
    MeterSettings::set (3, std::numeric_limits<float>::infinity());
    EXPECT_EQ (MeterSettings::get (6), 0.5f);
    EXPECT_NEAR (MeterSettings::integrationMs, 350.10, 0.005);

    MeterSettings::set (2, 7.0f);
    EXPECT_EQ (MeterSettings::get (5), 1.0f);
    EXPECT_EQ (MeterSettings::referenceGain, 1.0);
    MeterSettings::set (6, -3.0f);
    EXPECT_EQ (MeterSettings::overCountSamples, 1.0);
}

// Exact binary ties round away from zero for both signs, and the sign survives a result of zero.
// Levels of −100 dB and below read -INF whatever the decimals.
TEST_F (SettingsTest, DecibelTextRoundsHalfUpAndTrims)
{
    const struct { double value; int decimals; const char* text; } cases[] {
        { 0.125, 2, "0.13" },     // an exact tie rounds up (printf would give 0.12)
        { -0.125, 2, "-0.13" },
        { 9.995, 2, "9.99" },     // just below the tie in binary
        { 99.95, 1, "100.0" },    // just above it, with a carry
        { -0.0004, 1, "-0.0" },   // negative stays negative even when it rounds to 0
        { 0.0, 1, "0.0" },
        { -24.0, 1, "-24.0" },
        { -100.0, 1, "-INF" },
        { -250.0, 2, "-INF" },
        { 2.5, 0, "3" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (trimmedDecibelText (c.value, c.decimals), c.text) << c.value;
}

// --- store texts -----------------------------------------------------------------------------

TEST_F (SettingsTest, NumberTextIsCLocaleNineDigits)
{
    // Store text is the float's value printed with nine significant digits in the C locale, which
    // is enough to read the same float back. So 0.222f prints as 0.222000003, whole numbers print
    // without a point, and tiny values take an exponent.
    const std::pair<float, const char*> cases[] {
        { 0.5f, "0.5" }, { 1.0f, "1" }, { 0.0f, "0" }, { 0.222f, "0.222000003" },
        { 7 * 0.05f, "0.349999994" }, { 0.5125f, "0.512499988" }, { (float) (24 * (double) 0.041666f), "0.999984026" },
        { 1.0e-7f, "1.00000001e-07" }, { -0.25f, "-0.25" },
    };

    for (const auto& [value, text] : cases)
        EXPECT_EQ (settingNumberText (value), text) << value;
}

// Switches the whole process to a comma-decimal locale for one scope.
class ScopedCommaLocale
{
public:
    // The name setlocale returns may be overwritten by the next call, so it is copied before
    // switching. previous stays "C" when the query fails, and active records whether the comma
    // locale exists.
    ScopedCommaLocale()
    {
        if (const char* current = std::setlocale (LC_ALL, nullptr))
            previous = current;
        active = std::setlocale (LC_ALL, "de_DE.UTF-8") != nullptr;
    }
    // The destructor restores the previous locale even when the switch failed.
    ~ScopedCommaLocale() { std::setlocale (LC_ALL, previous.c_str()); }

    bool active = false;

private:
    std::string previous = "C";
};

TEST_F (SettingsTest, TextsKeepTheDecimalPointUnderACommaLocale)
{
    ScopedCommaLocale locale;
    if (! locale.active)
        GTEST_SKIP() << "de_DE.UTF-8 is not generated (scripts/install-deps.sh does it)";

    char probe[32];
    // Confirms the C library now formats with a comma, so the checks below really show that the
    // settings' texts ignore the locale.
    std::snprintf (probe, sizeof probe, "%.9g", 0.5);
    ASSERT_STREQ (probe, "0,5") << "the locale is not in effect";

    EXPECT_EQ (settingNumberText (0.222f), "0.222000003");
    EXPECT_EQ (settingNumberText (0.5125f), "0.512499988");
    EXPECT_EQ (trimmedDecibelText (-12.04, 1), "-12.0");

    MeterSettings::set (2, 0.5f);
    MeterSettings::set (5, 0.5125f);
    EXPECT_EQ (MeterSettings::getText (5), "-12.0dBFS");
    EXPECT_EQ (MeterSettings::getText (8), "1.06s");

    // Store writes go through text indices (9 for over count, 8 for hold), and each must read back
    // to exactly the float written.
    writeRegistrySetting (9, 0.222f);
    writeRegistrySetting (8, 0.5125f);
    EXPECT_EQ (WindowsRegistry::getValue (settingPath (9), {}), "0.222000003");
    EXPECT_EQ (readRegistrySetting (9), 0.222f);
    EXPECT_EQ (readRegistrySetting (8), 0.5125f);
}

// --- store paths, defaults, round trips --------------------------------------------------------

TEST_F (SettingsTest, PathsDefaultsAndFallbacks)
{
    // Only the type's fallback (0) differs from its default text (0.5). The default serves a
    // missing value; the fallback serves a stored value that is out of range.
    const struct { int textIndex; const char* name; const char* defaultText; float fallback; } cases[] {
        { 3, "vuType", "0.5", 0.0f },      { 4, "vuM", "0.5", 0.5f },      { 5, "vuReference", "0.5", 0.5f },
        { 6, "vuIntegration", "0.5", 0.5f }, { 7, "vuBacklit", "0.5", 0.5f }, { 8, "vuHold", "0.5", 0.5f },
        { 9, "vuOver", "0.222", 0.222f },  { 10, "vuOverRef", "1.0", 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (settingPath (c.textIndex), juce::String ("HKEY_CURRENT_USER\\Software\\Veld-works\\VELDARLO\\") + c.name);
        EXPECT_EQ (settingDefaultText (c.textIndex), c.defaultText);
        EXPECT_EQ (settingFallback (c.textIndex), c.fallback);
        // A missing value reads as its default text parsed, so vuOverRef's "1.0" reads as 1.0.
        EXPECT_EQ (readRegistrySetting (c.textIndex), juce::String (c.defaultText).getFloatValue()); // missing
    }

    // Text indices outside 3..10 have no path. Reading one gives 0, and writing one creates no
    // store file.
    EXPECT_EQ (settingPath (2), "");
    EXPECT_EQ (settingPath (11), "");
    EXPECT_EQ (readRegistrySetting (11), 0.0f);
    writeRegistrySetting (11, 0.5f);
    EXPECT_FALSE (storeFile().exists());
}

TEST_F (SettingsTest, StoredTextsReadBack)
{
    // 41 × 0.0125 is stored as 0.512499988 and reads back to a float that quantises to position 41
    // again.
    writeRegistrySetting (8, 41 * 0.0125f);
    EXPECT_EQ (WindowsRegistry::getValue (settingPath (8), {}), "0.512499988");
    MeterSettings::set (5, readRegistrySetting (8));
    EXPECT_EQ (MeterSettings::holdTime, 0.5125f); // position 41 again

    // readRegistrySetting parses with no range check: 1.5 stays 1.5, non-numeric text gives 0, and
    // a leading space is skipped. Out-of-range fallbacks come only from the processor's load.
    const std::pair<const char*, float> texts[] { { "0.75", 0.75f }, { "abc", 0.0f }, { "1.5", 1.5f }, { " 0.25", 0.25f } };
    for (const auto& [text, value] : texts)
    {
        WindowsRegistry::setValue (settingPath (6), text);
        EXPECT_EQ (readRegistrySetting (6), value) << text;
    }
}

TEST_F (SettingsTest, SaveWritesEverySettingInItsOrder)
{
    MeterSettings::set (0, 1.0f);
    MeterSettings::set (1, 0.5f);
    MeterSettings::set (2, 0.5f);
    MeterSettings::set (3, 7 * 0.05f);
    MeterSettings::set (4, 0.25f);
    MeterSettings::set (5, 0.603f);
    MeterSettings::set (6, 0.222f);
    MeterSettings::set (7, 1.0f);

    // The settings are set in index order, yet the new key records them in the save's own order,
    // which decides the file's layout. The hold's 0.603 is saved as its quantised 0.6.
    saveSettings();

    // A new key keeps its values in the order they were first written.
    EXPECT_EQ (storeFile().loadFileAsString(),
               "vuIntegration=0.349999994\n"
               "vuReference=0.5\n"
               "vuType=1\n"
               "vuBacklit=0.25\n"
               "vuM=0.5\n"
               "vuHold=0.600000024\n"
               "vuOver=0.222000003\n"
               "vuOverRef=1\n");
    // A finished save clears every change mark.
    EXPECT_FALSE (MeterSettings::changed.any());
}

TEST_F (SettingsTest, OnlyAChangeOfWhatTheMeterDoesMarksASetting)
{
    // Per setting: a loaded value, one the controls send back for it that the meter treats the
    // same (no change), and one it treats differently (a change).
    const struct { int index; float loaded, same, different; } cases[] {
        { 0, 0.5f, 1.0f, 0.49f },                       // type B either way; A
        { 1, 0.5f, 0.3f, 0.6f },                        // mid factor 0.708; 0.5
        { 2, 0.5f, 0.5f, (float) (12 * (double) 0.041666f) }, // any other gain counts
        { 3, 0.5f, 0.5024f, 0.5026f },                  // integration step 100; 101
        { 4, 0.5f, 0.62f, 0.63f },                      // backlight face 2; 3
        { 5, 0.5f, 0.506f, 0.507f },                    // hold position 40; 41
        { 6, 0.222f, (float) (2 * (double) 0.111f), 0.3f }, // 3 samples; 4
        { 7, 1.0f, (float) (3 * (double) 0.333f), 0.8f },   // step 1; 2/3
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        // The loaded value is set and the marks cleared, so that later sets are judged against
        // this meaning.
        MeterSettings::set (c.index, c.loaded);
        MeterSettings::changed.clearAll();

        // Each "same" value lands on the loaded meaning. For example, integration 0.5024 × 200 =
        // 100.48 rounds to step 100, while 0.5026 gives 100.52, which is step 101. Likewise hold
        // 0.506 × 80 = 40.48 stays at position 40.
        MeterSettings::set (c.index, c.same);
        MeterSettings::set (c.index, std::numeric_limits<float>::quiet_NaN()); // ignored
        EXPECT_FALSE (MeterSettings::changed.any());

        MeterSettings::set (c.index, c.different);
        // Exactly the one setting whose meaning changed is marked; every other index stays clear.
        for (int i = 0; i < MeterSettings::numSettings; ++i)
            EXPECT_EQ (MeterSettings::changed.isMarked (i), i == c.index) << i;

        // Back to the loaded meaning: still a change since the load, until saved.
        MeterSettings::set (c.index, c.loaded);
        EXPECT_TRUE (MeterSettings::changed.isMarked (c.index));
        // Only a save clears the mark, even after the value returned to its loaded meaning.
        saveSettings();
        EXPECT_FALSE (MeterSettings::changed.any());
    }
}
} // namespace
