#pragma once

// Runs the host tool (VELD_HOST_TOOL) without a display and keeps what it printed and its exit
// code (99 when it could not be started).

#include <juce_core/juce_core.h>

namespace veld::test
{
struct Run
{
    juce::String output;
    juce::uint32 exitCode = 99;
};

inline Run host (const juce::StringArray& args)
{
    juce::StringArray command { VELD_HOST_TOOL };
    command.addArray (args);
    juce::ChildProcess process;
    Run run;
    if (! process.start (command))
        return run;
    run.output = process.readAllProcessOutput();
    process.waitForProcessToFinish (60000);
    run.exitCode = process.getExitCode();
    return run;
}
} // namespace veld::test
