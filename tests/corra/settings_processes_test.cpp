// Real host processes share the stereo PPM settings in the store: a close or a settings-face save
// writes only what that process's user changed (and what the store lacks), so no process's stale
// copy reverts another's change.
#include "corra/MeterSettings.h"
#include "platform/WindowsRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace
{
using Values = std::map<juce::String, juce::String>;

// What the store holds after a first session on an empty store closed without changes.
const Values firstSession {
    { "corraReference", "0.5" }, { "corraIntegration", "0.512499988" }, { "corraHold", "0.5" },
    { "corraReturn", "0.5" },    { "corraOver", "0.222000003" },        { "corraOverReference", "0" },
    { "corraMS", "0.5" },
};

Values storedValues()
{
    Values v;
    for (const auto& [name, text] : veld::platform::WindowsRegistry::getValues (veld::corra::settingsTable.keyPath).values)
        v[name] = text;
    return v;
}

Values with (Values v, const Values& changes)
{
    for (const auto& [name, text] : changes)
        v[name] = text;
    return v;
}

juce::File signals()
{
    return veld::test::configHome().getChildFile ("signals");
}

// One host process running the steps of tests/corra/settings_host.cpp.
class Host
{
public:
    explicit Host (const juce::StringArray& steps)
    {
        juce::StringArray args { VELD_CORRA_SETTINGS_HOST, signals().getFullPathName() };
        args.addArray (steps);
        started = process.start (args);
    }

    // Waits for the signal file `name`; false when the host ended first.
    bool reaches (const juce::String& name)
    {
        const auto file = signals().getChildFile (name);
        while (! file.exists())
        {
            if (! started || ! process.isRunning())
                return file.exists();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return true;
    }

    // Waits for the end; the host's output when it failed, else empty.
    juce::String finish()
    {
        if (! started)
            return "did not start";
        const auto output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        return process.getExitCode() == 0 ? juce::String() : "exit " + juce::String (process.getExitCode()) + ": " + output;
    }

private:
    juce::ChildProcess process;
    bool started = false;
};

void go (const juce::String& name)
{
    ASSERT_TRUE (signals().getChildFile (name).create());
}

class SettingsProcesses : public ::testing::Test
{
protected:
    void SetUp() override
    {
        veld::test::clearConfigHome();
        ASSERT_TRUE (signals().createDirectory());
        Host first ({ "open", "close" });
        ASSERT_EQ (first.finish(), "");
        ASSERT_EQ (storedValues(), firstSession);
    }
};

TEST_F (SettingsProcesses, AnOlderCopyClosingAfterAClickRevertsNothing)
{
    // The editor pushes every control on opening and on each click; the over-reference, over-count
    // and mid controls send quantised values that mean what the stored ones mean.
    for (const char* click : { "lrms", "hold", "help" })
    {
        SCOPED_TRACE (click);
        signals().deleteRecursively();
        signals().createDirectory();

        Host older ({ "open", "editor", "click", click, "signal", "clicked", "wait", "close", "close" });
        ASSERT_TRUE (older.reaches ("clicked")) << older.finish();

        Host newer ({ "open", "editor", "knob", "reference", "20", "leave-settings", "close" });
        ASSERT_EQ (newer.finish(), "");
        go ("close");
        ASSERT_EQ (older.finish(), "");

        EXPECT_EQ (storedValues(), with (firstSession, { { "corraReference", "0.833320022" } }));
        veld::platform::WindowsRegistry::setValue (veld::corra::settingPath (3), "0.5");
    }
}

TEST_F (SettingsProcesses, TwoProcessesEachKeepTheirOwnChange)
{
    // B loads first; A changes the reference and closes; B then changes the return time and
    // leaves its settings face, and later closes.
    Host b ({ "open", "editor", "signal", "loaded", "wait", "change", "knob", "return", "0", "leave-settings",
              "signal", "left", "wait", "close", "close" });
    ASSERT_TRUE (b.reaches ("loaded")) << b.finish();

    Host a ({ "open", "editor", "knob", "reference", "24", "close" });
    ASSERT_EQ (a.finish(), "");

    go ("change");
    ASSERT_TRUE (b.reaches ("left")) << b.finish();
    const auto both = with (firstSession, { { "corraReference", "0.999984026" }, { "corraReturn", "0" } });
    EXPECT_EQ (storedValues(), both);

    go ("close");
    ASSERT_EQ (b.finish(), "");
    EXPECT_EQ (storedValues(), both);
}
} // namespace
