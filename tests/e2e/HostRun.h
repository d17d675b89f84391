#pragma once

// Runs the host tool's editor command on a display of its own (scripts/with-display.sh) and
// reads what it printed: the editors' places on the screen, automation, screenshots.

#include "ScreenChecks.h"
#include "support/TestSupport.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <iostream>

namespace veld::e2e
{
struct HostRun
{
    juce::String output;
    int exitCode = -1;

    // Where the host put the editor of instance `n` (1-based), from its "editor n: open at" line.
    juce::Rectangle<int> editorArea (int n = 1) const
    {
        const auto line = output.fromFirstOccurrenceOf ("editor " + juce::String (n) + ": open at ", false, false)
                              .upToFirstOccurrenceOf ("\n", false, false);
        const auto at = line.upToFirstOccurrenceOf (" ", false, false);
        const auto size = line.fromFirstOccurrenceOf ("size ", false, false);
        return { at.upToFirstOccurrenceOf (",", false, false).getIntValue(), at.fromFirstOccurrenceOf (",", false, false).getIntValue(),
                 size.upToFirstOccurrenceOf ("x", false, false).getIntValue(), size.fromFirstOccurrenceOf ("x", false, false).getIntValue() };
    }

    bool printed (const juce::String& text) const { return output.contains (text); }
};

inline HostRun runHost (const juce::StringArray& args, bool onDisplay = true, int timeoutMs = 180000)
{
    // Past the time limit the run is asked to end (SIGTERM), so the display runner can end what
    // the host left running; killed outright only if that does not help.
    juce::StringArray command { "timeout", "--kill-after=20", juce::String (timeoutMs / 1000) };
    if (onDisplay)
        command.add (VELD_WITH_DISPLAY);
    command.add (VELD_HOST_TOOL);
    command.addArray (args);

    juce::ChildProcess process;
    HostRun run;
    if (! process.start (command))
        return run;
    run.output = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (timeoutMs + 30000))
    {
        process.kill();
        return run;
    }
    run.exitCode = (int) process.getExitCode();
    return run;
}

// The editor command on the VST2 file: 48 kHz, blocks of 512, a 1 kHz sine at -12 dBFS.
inline HostRun runEditor (const juce::String& script, int instances = 1)
{
    return runHost ({ "editor", VELD_ARLO_VST2_FILE, "--rate", "48000", "--block", "512", "--instances",
                      juce::String (instances), "--script", script });
}

// A folder kept in the build tree for a test's screenshots, emptied first, so they can be looked at.
inline juce::File screenshotFolder (const juce::String& name)
{
    auto folder = juce::File (VELD_E2E_SCREENSHOTS).getChildFile (name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

// A test on screen: its screenshots go to a folder named after it, and what the host printed
// (kept in `output` by the test's host runs) is shown when a check fails.
class OnScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        veld::test::clearConfigHome();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = screenshotFolder (juce::String (info->test_suite_name()) + "." + info->name());
    }

    void TearDown() override
    {
        if (HasFailure())
            std::cout << "host output:\n" << output << std::endl;
    }

    juce::String shot (const char* name) const { return folder.getChildFile (name).getFullPathName(); }
    juce::Image editor (const HostRun& run, const char* name, int instance = 1) const
    {
        return editorPixels (folder.getChildFile (name), run.editorArea (instance));
    }

    juce::File folder;
    juce::String output;
};
} // namespace veld::e2e
