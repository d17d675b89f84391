// Several real host processes share the stereo VU settings in the store: a close or a settings
// face save writes only what that process's user changed (and what the store lacks), so nobody's
// change is reverted by another process's stale copy.
#include "arlo/MeterSettings.h"
#include "platform/WindowsRegistry.h"
#include "support/SettingsProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace veld::arlo;
using veld::test::go;
using veld::test::signals;
using veld::test::Values;
using veld::test::with;

// What the store holds after a first session on an empty store closed without changes.
const Values firstSession {
    { "vuType", "0.5" }, { "vuM", "0.5" }, { "vuReference", "0.5" }, { "vuIntegration", "0.5" },
    { "vuBacklit", "0.5" }, { "vuHold", "0.5" }, { "vuOver", "0.222000003" }, { "vuOverRef", "1" },
};

struct ThisProduct
{
    static constexpr const char* hostProgram = VELD_ARLO_SETTINGS_HOST;
    static const char* keyPath() { return settingsTable.keyPath; }
    static const Values& firstSession() { return ::firstSession; }
};

using SettingsProcesses = veld::test::SettingsProcessesTest<ThisProduct>;

TEST_F (SettingsProcesses, AClickThatChangesNoSettingRevertsNothingAnotherProcessSaved)
{
    // Each click makes the editor push every control; the knobs send their quantised values
    // (over reference 0.999, type 1), which the meter treats as the stored 1 and 0.5.
    for (const char* click : { "lrms", "hold", "help" })
    {
        SCOPED_TRACE (click);
        signals().deleteRecursively();
        signals().createDirectory();

        Host a ({ "open", "editor", "click", click, "signal", "clicked", "wait", "close", "close" });
        ASSERT_TRUE (a.reaches ("clicked")) << a.finish();

        Host b ({ "open", "set", "3", "0.75", "close" });
        ASSERT_EQ (b.finish(), "");
        go ("close");
        ASSERT_EQ (a.finish(), "");

        EXPECT_EQ (storedValues(), with (firstSession, { { "vuIntegration", "0.75" } }));
    }
}

TEST_F (SettingsProcesses, AProcessThatChangedOnlyTheBacklightWritesOnlyTheBacklight)
{
    Host a ({ "open", "editor", "knob", "backlight", "3", "signal", "changed", "wait", "close", "close" });
    ASSERT_TRUE (a.reaches ("changed")) << a.finish();

    Host b ({ "open", "editor", "knob", "integration", "15", "leave-settings", "close" });
    ASSERT_EQ (b.finish(), "");
    EXPECT_EQ (storedValues(), with (firstSession, { { "vuIntegration", "0.75" } }));

    go ("close");
    ASSERT_EQ (a.finish(), "");
    EXPECT_EQ (storedValues(), with (firstSession, { { "vuIntegration", "0.75" }, { "vuBacklit", "0.75" } }));
}

TEST_F (SettingsProcesses, TwoProcessesEachKeepTheirOwnChange)
{
    // B loads first; A changes the reference and closes; B then changes the hold time and leaves
    // its settings face, and later closes.
    Host b ({ "open", "editor", "signal", "loaded", "wait", "change",
              "knob", "hold", "0", "leave-settings", "signal", "left", "wait", "close", "close" });
    ASSERT_TRUE (b.reaches ("loaded")) << b.finish();

    Host a ({ "open", "set", "2", "1", "close" });
    ASSERT_EQ (a.finish(), "");

    go ("change");
    ASSERT_TRUE (b.reaches ("left")) << b.finish();
    const auto both = with (firstSession, { { "vuReference", "1" }, { "vuHold", "0" } });
    EXPECT_EQ (storedValues(), both);

    go ("close");
    ASSERT_EQ (b.finish(), "");
    EXPECT_EQ (storedValues(), both);
}

TEST_F (SettingsProcesses, EightProcessesClosingAtOnceKeepAllEightChanges)
{
    // Each process loads, then all change their own setting and close together.
    // By setting index, a value that changes what the meter does, and its store text.
    const char* const changes[] { "0", "1", "1", "0.75", "1", "1", "1", "0" };
    std::vector<std::unique_ptr<Host>> hosts;
    for (int i = 0; i < 8; ++i)
    {
        const juce::String ready = "ready" + juce::String (i);
        hosts.push_back (std::make_unique<Host> (juce::StringArray { "open", "signal", ready, "wait", "go", "set",
                                                                     juce::String (i), changes[i], "close" }));
    }
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE (hosts[(size_t) i]->reaches ("ready" + juce::String (i))) << hosts[(size_t) i]->finish();

    go ("go");
    for (auto& host : hosts)
        EXPECT_EQ (host->finish(), "");

    Values expected;
    for (int i = 0; i < 8; ++i)
        expected[settingsTable.settings[(size_t) i].valueName] = changes[i];
    EXPECT_EQ (storedValues(), expected);
}
} // namespace
