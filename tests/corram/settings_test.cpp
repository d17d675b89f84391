// The mono PPM meter's settings: what it reads of Veld Corra's saved settings, at every
// construction, with the defaults, fallbacks and parsing of the load rule and Veld Corra's
// derivations; that it never writes them; and that its set is its own, apart from Veld Corra's in
// the same process.
#include "CorraMHarness.h"
#include "corram/VeldCorraMAudioProcessorEditor.h"
#include "support/StoreUntouched.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
using namespace veld::corram;
using namespace veld::corram::test;
using veld::kit::Relaxed;

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { freshProcess(); }
};

TEST_F (SettingsTest, WithNoKeyEverySettingTakesItsDefault)
{
    VeldCorraMAudioProcessor p;
    EXPECT_FALSE (storeFile().exists());

    EXPECT_EQ (p.getSetting (setting::reference), 0.5f);
    EXPECT_NEAR (MeterSettings::referenceGain, 0.2512, 0.0001);
    EXPECT_NEAR (MeterSettings::signalGain, 3.981, 0.001);           // reference -12 dBFS
    EXPECT_EQ (p.getSetting (setting::integration), 0.5125f);         // 0.52 on the knob's 81 positions
    EXPECT_NEAR (MeterSettings::integrationMs, 10.150, 0.0005);       // d 10.25, its detent 10.45
    EXPECT_DOUBLE_EQ (MeterSettings::holdTimeMs, 1000.0);
    EXPECT_DOUBLE_EQ (MeterSettings::returnTimeMs, 1000.0);
    EXPECT_EQ (MeterSettings::overCountSamples, 3.0);
    EXPECT_EQ (MeterSettings::overReferenceStep, 0.0);                // 8.15 dB above the reference
    EXPECT_EQ (p.getSetting (setting::overCount), 0.222f);
    EXPECT_EQ (p.getSetting (setting::count), 0.0f); // no such id
}

// Each case stores one of Veld Corra's values as text (or leaves it out) and reads what one
// construction applies, normalised and derived.
TEST_F (SettingsTest, StoredTextsLoadAsTheLoadRuleSays)
{
    using MS = MeterSettings;
    struct Case { const char* name; const char* text; int id; float expected; const Relaxed<double>* derived; double derivedValue; };
    const Case cases[] = {
        { "corraReference", nullptr, setting::reference, 0.5f, &MS::signalGain, 1.0 / std::pow (10.0, -12.0 * 0.05000000074505806) },
        { "corraReference", "nan", setting::reference, 0.5f, nullptr, 0 },     // not within 0..1: the fallback
        { "corraReference", "-inf", setting::reference, 0.5f, nullptr, 0 },
        { "corraReference", "1", setting::reference, 1.0f, &MS::signalGain, 1.0 },
        { "corraIntegration", nullptr, setting::integration, 0.5125f, nullptr, 0 },
        { "corraIntegration", "1.0000001", setting::integration, 0.5125f, nullptr, 0 },
        { "corraIntegration", "0", setting::integration, 0.0f, &MS::integrationMs, 0.0 },
        { "corraHold", "0.6", setting::holdTime, 0.6f, &MS::holdTimeMs, 100.0 * std::pow (100.0, (double) (float) ((double) 11.76f * 0.05)) }, // 1499.68,
        { "corraReturn", "abc", setting::returnTime, 0.0f, &MS::returnTimeMs, 100.0 }, // no number reads 0
        { "corraOver", nullptr, setting::overCount, 0.222f, &MS::overCountSamples, 3.0 },
        { "corraOver", "1.5", setting::overCount, 0.222f, &MS::overCountSamples, 3.0 },
        { "corraOver", "abc", setting::overCount, 0.0f, &MS::overCountSamples, 1.0 },
        { "corraOver", "nan", setting::overCount, 0.222f, &MS::overCountSamples, 3.0 },
        { "corraOver", "1", setting::overCount, 1.0f, &MS::overCountSamples, 10.0 },
        { "corraOverReference", nullptr, setting::overReference, 0.0f, &MS::overReferenceStep, 0.0 },
        { "corraOverReference", "0.333000004", setting::overReference, 0.333000004f, &MS::overReferenceStep, 1.0 / 3.0 },
        { "corraOverReference", "inf", setting::overReference, 0.0f, &MS::overReferenceStep, 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + (c.text != nullptr ? c.text : "missing"));
        veld::test::clearConfigHome();
        store ("corraMS", "abc"); // Veld Corra's mid attenuation: never read, changes nothing
        if (c.text != nullptr)
            store (c.name, c.text);

        VeldCorraMAudioProcessor p;
        EXPECT_EQ (p.getSetting (c.id), c.expected);
        if (c.derived != nullptr)
            EXPECT_NEAR ((double) *c.derived, c.derivedValue, 1e-9 * std::abs (c.derivedValue));
    }
}

// One value read by itself, as its text parses, before any range check.
TEST_F (SettingsTest, OneStoredValueReadsAsItsTextParses)
{
    store ("corraOver", "1.5");
    store ("corraReference", "nan");
    EXPECT_EQ (readRegistrySetting (setting::overCount), 1.5f);
    EXPECT_TRUE (std::isnan (readRegistrySetting (setting::reference)));
    EXPECT_EQ (readRegistrySetting (setting::integration), 0.52f); // missing: its default text
    EXPECT_EQ (readRegistrySetting (setting::overReference), 0.0f);
    EXPECT_EQ (readRegistrySetting (setting::count), 0.0f);
    EXPECT_EQ (readRegistrySetting (-1), 0.0f);
}

// Every value a setting can take derives bit for bit as Veld Corra derives it.
TEST_F (SettingsTest, EveryValueDerivesAsVeldCorraDerivesIt)
{
    namespace stereo = veld::corra;
    using MS = MeterSettings;
    using SMS = stereo::MeterSettings;
    const auto same = [] (double a, double b) { return std::memcmp (&a, &b, sizeof a) == 0; };

    for (int id = 0; id < setting::count; ++id)
        for (int step = 0; step <= 320; ++step)
        {
            const float x = (float) step / 320.0f;
            MS::set (id, x);
            SMS::set (id, x); // the stereo setting index of the same setting
            SCOPED_TRACE (juce::String (id) + " " + juce::String (x, 9));
            EXPECT_EQ (MS::get (id), SMS::get (id));
            switch (id)
            {
                case setting::reference:
                    EXPECT_TRUE (same (MS::referenceGain, SMS::referenceGain) && same (MS::signalGain, SMS::signalGain));
                    break;
                case setting::integration: EXPECT_TRUE (same (MS::integrationMs, SMS::integrationMs)); break;
                case setting::holdTime: EXPECT_TRUE (same (MS::holdTimeMs, SMS::holdTimeMs)); break;
                case setting::returnTime: EXPECT_TRUE (same (MS::returnTimeMs, SMS::returnTimeMs)); break;
                case setting::overCount: EXPECT_TRUE (same (MS::overCountSamples, SMS::overCountSamples)); break;
                case setting::overReference: EXPECT_TRUE (same (MS::overReferenceStep, SMS::overReferenceStep)); break;
                default: break;
            }
        }
}

TEST_F (SettingsTest, EveryConstructionReadsTheStoreAgain)
{
    VeldCorraMAudioProcessor first;
    ASSERT_EQ (first.getSetting (setting::reference), 0.5f);

    store ("corraReference", "1");
    store ("corraReturn", "0");
    VeldCorraMAudioProcessor second;
    EXPECT_EQ (MeterSettings::signalGain, 1.0);
    EXPECT_DOUBLE_EQ (MeterSettings::returnTimeMs, 100.0);
    EXPECT_EQ (first.getSetting (setting::reference), 1.0f); // one set for the process
}

// What a process of this product does to the store, for the shared check that it writes nothing.
struct ThisProduct
{
    using Editor = VeldCorraMAudioProcessorEditor;
    static auto preparedProcessor() { return test::preparedProcessor(); }
    static void runTone (juce::AudioProcessor& p) { run (p, { sine (1000.0, 0.5, 2048), sine (1000.0, 0.5, 2048) }, 512); }
    static juce::File storeFile() { return test::storeFile(); }
    static void saveSome()
    {
        store ("corraReference", "0.25");
        store ("corraOver", "0.5");
    }
};

// Reads leave the store exactly as Veld Corra left it, whatever this product does: processors
// made, prepared, run, released and destroyed, editors opened, flipped and polled.
TEST_F (SettingsTest, NothingEverWritesTheStore)
{
    veld::test::expectNothingEverWritesTheStore<ThisProduct>();
}

// Veld Corra and this product in one process: two sets that meet only in the store.
TEST_F (SettingsTest, VeldCorrasSetAndThisProductsSetAreApart)
{
    veld::corra::VeldCorraAudioProcessor corra;
    VeldCorraMAudioProcessor mono;

    corra.setSetting (1.0f, 1.0f, veld::corra::setting::reference); // not saved yet
    corra.setSetting (0.0f, 0.0f, veld::corra::setting::integration);
    mono.loadSettings();
    EXPECT_EQ (mono.getSetting (setting::reference), 0.5f);
    EXPECT_EQ (mono.getSetting (setting::integration), 0.5125f);

    veld::corra::saveSettings();
    mono.loadSettings();
    EXPECT_EQ (mono.getSetting (setting::reference), 1.0f);
    EXPECT_EQ (mono.getSetting (setting::integration), 0.0f);

    mono.setSetting (0.0f, setting::overCount);
    EXPECT_EQ (veld::corra::MeterSettings::get (veld::corra::setting::overCount), 0.222f);
}

TEST_F (SettingsTest, SetIgnoresValuesThatAreNotNumbersAndLimitsTheRest)
{
    struct Case { float value; float expected; };
    const Case cases[] = { { std::nanf (""), 0.5f }, { INFINITY, 0.5f }, { -0.5f, 0.0f }, { 7.0f, 1.0f }, { 0.25f, 0.25f } };
    for (const auto& c : cases)
    {
        MeterSettings::set (setting::reference, 0.5f);
        MeterSettings::set (setting::reference, c.value);
        EXPECT_EQ (MeterSettings::get (setting::reference), c.expected) << c.value;
    }
    MeterSettings::set (-1, 0.3f);
    MeterSettings::set (setting::count, 0.3f);
    EXPECT_EQ (MeterSettings::get (setting::reference), 0.25f);
}
} // namespace
