// Real host processes share the stereo PPM settings in the store: a close or a settings-face save
// writes only what that process's user changed (and what the store lacks), so no process's stale
// copy reverts another's change.
#include "corra/MeterSettings.h"
#include "platform/WindowsRegistry.h"
#include "support/SettingsProcesses.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace
{
using veld::test::go;
using veld::test::signals;
using veld::test::Values;
using veld::test::with;

// What the store holds after a first session on an empty store closed without changes.
const Values firstSession {
    { "corraReference", "0.5" }, { "corraIntegration", "0.512499988" }, { "corraHold", "0.5" },
    { "corraReturn", "0.5" },    { "corraOver", "0.222000003" },        { "corraOverReference", "0" },
    { "corraMS", "0.5" },
};

struct ThisProduct
{
    static constexpr const char* hostProgram = VELD_CORRA_SETTINGS_HOST;
    static const char* keyPath() { return veld::corra::settingsTable.keyPath; }
    static const Values& firstSession() { return ::firstSession; }
};

using SettingsProcesses = veld::test::SettingsProcessesTest<ThisProduct>;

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
