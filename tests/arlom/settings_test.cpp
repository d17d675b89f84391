// The mono VU meter's settings: what it reads of Veld Arlo's saved settings, at every
// construction, with the defaults, fallbacks and parsing of the load rule; that it never writes
// them; and that its set is its own, apart from Veld Arlo's in the same process.
#include "ArloMHarness.h"
#include "arlom/VeldArloMAudioProcessorEditor.h"
#include "support/StoreUntouched.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace veld::arlom;
using namespace veld::arlom::test;

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override { freshProcess(); }
};

TEST_F (SettingsTest, WithNoKeyEverySettingTakesItsDefault)
{
    VeldArloMAudioProcessor p;
    EXPECT_FALSE (storeFile().exists());

    EXPECT_EQ (MeterSettings::meterType, 0.5f); // type B
    EXPECT_EQ (p.getSetting (setting::reference), 0.5f);
    EXPECT_NEAR (MeterSettings::signalGain, 3.981, 0.001);               // reference -12 dB
    EXPECT_NEAR (MeterSettings::integrationMs, 350.10, 0.005);
    EXPECT_EQ (p.getSetting (setting::backlight), 0.5f);
    EXPECT_DOUBLE_EQ (MeterSettings::holdTimeMs, 1000.0);                 // hold 1 s
    EXPECT_EQ (MeterSettings::overCountSamples, 3.0);
    EXPECT_EQ (MeterSettings::overReferenceStep, 1.0);                    // 0 dBFS
    EXPECT_EQ (p.getSetting (setting::overCount), 0.222f);
    EXPECT_EQ (p.getSetting (7), 0.0f); // no such id
}

// Each case stores one of Veld Arlo's values as text (or leaves it out) and reads what one
// construction applies.
TEST_F (SettingsTest, StoredTextsLoadAsTheLoadRuleSays)
{
    struct Case { const char* name; const char* text; int id; float expected; };
    const Case cases[] = {
        { "vuType", nullptr, setting::meterType, 0.5f },  // missing: type B
        { "vuType", "1.5", setting::meterType, 0.0f },    // out of range: type A
        { "vuType", "abc", setting::meterType, 0.0f },    // no number reads 0
        { "vuType", "nan", setting::meterType, 0.0f },    // not within 0..1: the fallback
        { "vuType", "1", setting::meterType, 1.0f },
        { "vuReference", "nan", setting::reference, 0.5f },
        { "vuReference", "-inf", setting::reference, 0.5f },
        { "vuReference", "0.833320022", setting::reference, 0.833320022f },
        { "vuIntegration", "0.349999994", setting::integration, 0.349999994f },
        { "vuIntegration", "1.0000001", setting::integration, 0.5f },
        { "vuBacklit", "0.9", setting::backlight, 0.9f },
        { "vuBacklit", "nan", setting::backlight, 0.5f },
        { "vuHold", "0.512499988", setting::holdTime, 0.5125f },
        { "vuOver", nullptr, setting::overCount, 0.222f },
        { "vuOver", "2", setting::overCount, 0.222f },
        { "vuOverRef", nullptr, setting::overReference, 1.0f },
        { "vuOverRef", "0.333000004", setting::overReference, 0.333000004f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + " " + (c.text != nullptr ? c.text : "missing"));
        veld::test::clearConfigHome();
        store ("vuM", "0"); // Veld Arlo's mid attenuation: never read, changes nothing
        if (c.text != nullptr)
            store (c.name, c.text);

        VeldArloMAudioProcessor p;
        EXPECT_EQ (p.getSetting (c.id), c.expected);
    }
}

// One value read by itself, as its text parses, before any range check.
TEST_F (SettingsTest, OneStoredValueReadsAsItsTextParses)
{
    store ("vuType", "1.5");
    store ("vuBacklit", "nan");
    EXPECT_EQ (readRegistrySetting (setting::meterType), 1.5f);
    EXPECT_TRUE (std::isnan (readRegistrySetting (setting::backlight)));
    EXPECT_EQ (readRegistrySetting (setting::overCount), 0.222f); // missing: its default text
    EXPECT_EQ (readRegistrySetting (setting::count), 0.0f);
}

TEST_F (SettingsTest, DerivedValuesFollowVeldArlosRules)
{
    store ("vuType", "0");
    store ("vuReference", "0");
    store ("vuIntegration", "1");
    store ("vuHold", "0.6");
    store ("vuOver", "0.999000013");
    store ("vuOverRef", "0.16");
    VeldArloMAudioProcessor p;

    EXPECT_NEAR (MeterSettings::signalGain, 1.0 / 0.0630957, 1e-4); // -24 dBFS
    EXPECT_NEAR (MeterSettings::integrationMs, 1980.47, 0.01);
    EXPECT_NEAR (MeterSettings::holdTimeMs, 1499.68, 0.01);          // position 48, the 11.76 detent
    EXPECT_EQ (MeterSettings::overCountSamples, 10.0);
    EXPECT_EQ (MeterSettings::overReferenceStep, 0.0);

    // The ballistics of type A at that time constant, Q before frequency.
    EXPECT_EQ (p.riseFilterLeft->q, 0.57);
    EXPECT_DOUBLE_EQ (p.riseFilterLeft->frequency, 857.6 / MeterSettings::integrationMs);
    EXPECT_EQ (p.fallFilterLeft->q, 0.68);
    EXPECT_DOUBLE_EQ (p.fallFilterLeft->frequency, 536.0 / MeterSettings::integrationMs);
}

TEST_F (SettingsTest, EveryConstructionReadsTheStoreAgain)
{
    VeldArloMAudioProcessor first;
    ASSERT_EQ (first.getSetting (setting::backlight), 0.5f);

    store ("vuBacklit", "1");
    store ("vuReference", "1");
    VeldArloMAudioProcessor second;
    EXPECT_EQ (MeterSettings::backlight, 1.0);
    EXPECT_EQ (MeterSettings::signalGain, 1.0);
    EXPECT_EQ (first.getSetting (setting::backlight), 1.0f); // one set for the process
}

// What a process of this product does to the store, for the shared check that it writes nothing.
struct ThisProduct
{
    using Editor = VeldArloMAudioProcessorEditor;
    static auto preparedProcessor() { return test::preparedProcessor(); }
    static void runTone (juce::AudioProcessor& p) { run (p, { sine (1000.0, 0.5, 2048), sine (1000.0, 0.5, 2048) }, 512); }
    static juce::File storeFile() { return test::storeFile(); }
    static void saveSome()
    {
        store ("vuBacklit", "0.25");
        store ("vuOver", "0.5");
    }
};

// Reads leave the store exactly as Veld Arlo left it, whatever this product does: processors
// made, prepared, run, released and destroyed, editors opened, flipped and polled.
TEST_F (SettingsTest, NothingEverWritesTheStore)
{
    veld::test::expectNothingEverWritesTheStore<ThisProduct>();
}

// Veld Arlo and this product in one process: two sets that meet only in the store.
TEST_F (SettingsTest, VeldArlosSetAndThisProductsSetAreApart)
{
    veld::arlo::VeldArloAudioProcessor arlo;
    VeldArloMAudioProcessor mono;

    arlo.setSetting (1.0f, veld::arlo::setting::backlight); // not saved yet
    arlo.setSetting (0.0f, veld::arlo::setting::meterType);
    EXPECT_EQ (mono.getSetting (setting::backlight), 0.5f);
    mono.loadSettings();
    EXPECT_EQ (mono.getSetting (setting::backlight), 0.5f);
    EXPECT_EQ (mono.getSetting (setting::meterType), 0.5f);

    veld::arlo::saveSettings();
    mono.loadSettings();
    EXPECT_EQ (mono.getSetting (setting::backlight), 1.0f);
    EXPECT_EQ (mono.getSetting (setting::meterType), 0.0f);

    mono.setSetting (0.0f, setting::reference);
    EXPECT_EQ (arlo.getSetting (5), 0.5f);
}

TEST_F (SettingsTest, SetIgnoresValuesThatAreNotNumbersAndLimitsTheRest)
{
    struct Case { float value; float expected; };
    const Case cases[] = { { std::nanf (""), 0.5f }, { INFINITY, 0.5f }, { -0.5f, 0.0f }, { 7.0f, 1.0f }, { 0.25f, 0.25f } };
    for (const auto& c : cases)
    {
        MeterSettings::set (setting::backlight, 0.5f);
        MeterSettings::set (setting::backlight, c.value);
        EXPECT_EQ (MeterSettings::get (setting::backlight), c.expected) << c.value;
    }
    MeterSettings::set (-1, 0.3f);
    MeterSettings::set (7, 0.3f);
    EXPECT_EQ (MeterSettings::get (setting::backlight), 0.25f);
}
} // namespace
