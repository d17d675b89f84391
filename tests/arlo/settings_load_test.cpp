// The once-per-process load of the stereo VU settings by the first processor, its fallbacks, and
// what a closing processor writes back.
#include "ArloHarness.h"

#include "platform/WindowsRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
using namespace veld::arlo;
using veld::arlo::test::freshProcess;
using veld::arlo::test::storeFile;
using veld::platform::WindowsRegistry;

// Text indices 3..10 in order.
const std::array<const char*, 8> names { "vuType", "vuM", "vuReference", "vuIntegration",
                                         "vuBacklit", "vuHold", "vuOver", "vuOverRef" };

void storeText (int textIndex, const juce::String& text)
{
    ASSERT_TRUE (WindowsRegistry::setValue (settingPath (textIndex), text));
}

std::array<float, 8> loadedValues()
{
    std::array<float, 8> v {};
    for (int i = 0; i < 8; ++i)
        v[(size_t) i] = MeterSettings::get (i + 3);
    return v;
}

class LoadTest : public ::testing::Test
{
protected:
    void SetUp() override { freshProcess(); }
};

TEST_F (LoadTest, EmptyStoreLoadsTheDefaultTexts)
{
    VeldArloAudioProcessor p;
    EXPECT_TRUE (MeterSettings::loaded);
    const std::array<float, 8> expected { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.222f, 1.0f };
    EXPECT_EQ (loadedValues(), expected);
    EXPECT_EQ (MeterSettings::overCountSamples, 3.0);
    EXPECT_EQ (MeterSettings::overReferenceStep, 1.0);
    EXPECT_EQ (p.getSettingText (5), "-12.0dBFS");
    EXPECT_EQ (p.getSettingText (6), "300ms");
    EXPECT_EQ (p.getSettingText (8), "1.00s");
}

TEST_F (LoadTest, StoredValuesOutsideTheRangeTakeTheirFallbacks)
{
    // Per text index 3..10: a stored text and the value it must load as.
    const struct { const char* text; float loaded; } cases[] {
        { "1.5", 0.0f },     // type: out of range means type A, unlike a missing value
        { "-0.1", 0.5f },
        { "nan", 0.5f },     // parses as a number but is no value
        { "abc", 0.0f },     // not a number reads as 0, which is in range
        { "inf", 0.5f },
        { "0.75", 0.75f },
        { "7", 0.222f },
        { "-1", 1.0f },
    };

    for (int i = 0; i < 8; ++i)
        storeText (i + 3, cases[i].text);

    VeldArloAudioProcessor p;

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (MeterSettings::get (i + 3), cases[i].loaded) << names[(size_t) i] << " = " << cases[i].text;

    EXPECT_NEAR (MeterSettings::integrationMs, 61.89, 0.005);                               // "abc" -> 0
    EXPECT_EQ (MeterSettings::referenceGain, std::pow (10.0, -12.0 * 0.05000000074505806)); // "nan" -> 0.5
}

TEST_F (LoadTest, MissingTypeIsTypeBWhileMissingCountsUseTheirOwnDefaults)
{
    storeText (5, "0.25");
    VeldArloAudioProcessor p;
    EXPECT_EQ (p.getSetting (3), 0.5f);
    EXPECT_EQ (p.getSetting (5), 0.25f);
    EXPECT_EQ (MeterSettings::overCountSamples, 3.0);
    EXPECT_EQ (MeterSettings::overReferenceStep, 1.0);
}

TEST_F (LoadTest, OnlyTheFirstProcessorOfTheProcessLoads)
{
    storeText (5, "0.25");
    VeldArloAudioProcessor first;
    EXPECT_EQ (first.getSetting (5), 0.25f);

    storeText (5, "0.75"); // another process saves meanwhile
    VeldArloAudioProcessor second;
    EXPECT_EQ (second.getSetting (5), 0.25f);
    EXPECT_EQ (first.getSetting (5), 0.25f);
}

TEST_F (LoadTest, ProcessorsConstructedAtOnceLoadOnce)
{
    storeText (6, "1");
    std::vector<std::unique_ptr<VeldArloAudioProcessor>> processors (4);
    std::vector<std::thread> threads;
    for (auto& p : processors)
        threads.emplace_back ([&p] { p = std::make_unique<VeldArloAudioProcessor>(); });
    for (auto& t : threads)
        t.join();

    EXPECT_NEAR (MeterSettings::integrationMs, 1980.47, 0.01);
    EXPECT_FALSE (MeterSettings::changed.any());
}

TEST_F (LoadTest, IntegrationIsTunedBeforeTheTypeIsLoadedAndPrepareAppliesTheType)
{
    storeText (3, "1"); // type B
    VeldArloAudioProcessor p;

    // The load re-tuned the needles while the type was still A.
    EXPECT_NEAR (p.riseFilterLeft->frequency, 857.6 / 350.1, 1e-4);
    EXPECT_NEAR (p.fallFilterRight->frequency, 536.0 / 350.1, 1e-4);
    EXPECT_EQ (p.riseFilterLeft->q, 0.57);

    p.prepareToPlay (44100.0, 512);
    EXPECT_NEAR (p.riseFilterLeft->frequency, 2.2965, 1e-4);
    EXPECT_NEAR (p.fallFilterLeft->frequency, 1.3396, 1e-4);
    EXPECT_NEAR (p.riseFilterRight->frequency, 2.2965, 1e-4);
    EXPECT_EQ (p.riseFilterRight->q, 0.5);
    EXPECT_EQ (p.fallFilterRight->q, 0.8972);
}

TEST_F (LoadTest, ClosingWithoutChangesLeavesNewerStoredSettingsAlone)
{
    for (int i = 3; i <= 10; ++i)
        storeText (i, "0.5");

    {
        VeldArloAudioProcessor p;
        storeText (5, "0.75"); // another process saves a newer reference
    }

    EXPECT_EQ (WindowsRegistry::getValue (settingPath (5), {}), "0.75");
    EXPECT_EQ (WindowsRegistry::getValue (settingPath (9), {}), "0.5");
}

TEST_F (LoadTest, ClosingAfterAChangeWritesOnlyThatSetting)
{
    {
        VeldArloAudioProcessor first;
        saveSettings(); // the values the empty store lacked
        storeText (5, "0.75");
        VeldArloAudioProcessor second; // loads nothing and changes nothing
        EXPECT_EQ (second.getSetting (5), 0.5f);
        first.setSetting (0.0f, 5);
    }

    EXPECT_EQ (WindowsRegistry::getValue (settingPath (5), {}), "0.75"); // another process's save stays
    EXPECT_EQ (WindowsRegistry::getValue (settingPath (8), {}), "0");
    EXPECT_EQ (WindowsRegistry::getValue (settingPath (9), {}), "0.222000003");
}

TEST_F (LoadTest, ASaveThatCannotTakeTheLockLosesNoChange)
{
    VeldArloAudioProcessor p;
    saveSettings();
    const auto before = storeFile().loadFileAsString();
    p.setSetting (1.0f, 4); // backlight

    // Another process holds the key's lock (through an open file of its own) past the wait.
    const auto lockFile = storeFile().getSiblingFile (".VELDARLO.lock");
    const int holder = ::open (lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    ASSERT_GE (holder, 0);
    ASSERT_EQ (::flock (holder, LOCK_EX | LOCK_NB), 0);
    saveSettings();
    EXPECT_EQ (storeFile().loadFileAsString(), before);
    EXPECT_TRUE (MeterSettings::changed.isMarked (4));
    ::close (holder);

    saveSettings();
    EXPECT_EQ (WindowsRegistry::getValue (settingPath (7), {}), "1");
    EXPECT_FALSE (MeterSettings::changed.any());
}

TEST_F (LoadTest, ClosingWritesTheValuesTheStoreLacks)
{
    storeText (5, "0.25");
    {
        VeldArloAudioProcessor p;
        storeText (5, "0.75");
    }

    // The key now holds every setting: the missing ones as loaded (type 0.5 from its default
    // text), the one that was there untouched.
    EXPECT_EQ (WindowsRegistry::getValue (settingPath (3), {}), "0.5");
    EXPECT_EQ (WindowsRegistry::getValue (settingPath (5), {}), "0.75");
    EXPECT_EQ (WindowsRegistry::getValue (settingPath (10), {}), "1");
    EXPECT_EQ (storeFile().loadFileAsString().upToFirstOccurrenceOf ("\n", false, false), "vuReference=0.75");
}

TEST_F (LoadTest, DamagedStoreLoadsDefaults)
{
    storeFile().getParentDirectory().createDirectory();
    const char garbage[] = "\xff\xfe\x00vuType\x00=1\n==\nvuReference\n";
    ASSERT_TRUE (storeFile().replaceWithData (garbage, sizeof garbage - 1));

    VeldArloAudioProcessor p;
    EXPECT_EQ (p.getSetting (3), 0.5f);
    EXPECT_EQ (p.getSetting (5), 0.5f);
}
} // namespace
