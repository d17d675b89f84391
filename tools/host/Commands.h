#pragma once

// The host tool's commands. Each is one function over the parsed options; a new command is one
// more entry in commands() and a file of its own. The editor command shows the editor of the
// framework processor that HostedPlugin::processor() gives; under Xvfb a window manager (openbox)
// must run, or the framework's window code fails.

#include "HostedPlugin.h"
#include "Options.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <vector>

namespace veld::host
{
enum ExitCode
{
    exitOk = 0,
    exitUsage = 1,
    exitBadPluginFile = 2,
    exitRefused = 3
};

// A command gets the plug-in the host opened; the editor command may unload it (its `unload`
// step), the others only use it.
struct Command
{
    const char* name;
    const char* summary;
    std::function<int (const Options&, std::unique_ptr<HostedPlugin>&, std::ostream&)> run;
};

const std::vector<Command>& commands();

// Shared steps of the commands: channel configuration, --load-state, --set and --bypass, in that
// order. Returns an error text or empty.
juce::String applySetup (const Options&, HostedPlugin&);

void printDescription (HostedPlugin&, std::ostream&);
void printParameters (HostedPlugin&, std::ostream&);
void printState (HostedPlugin&, std::ostream&);
juce::String saveState (const Options&, HostedPlugin&);
// How info, play and state end: the parameters and the state printed, then --save-state. Returns
// the exit code (refused, with the error on stderr, when the state cannot be saved).
int finishWithState (const Options&, HostedPlugin&, std::ostream&);

int runInfo (const Options&, HostedPlugin&, std::ostream&);
int runPlay (const Options&, HostedPlugin&, std::ostream&);
int runState (const Options&, HostedPlugin&, std::ostream&);
int runEditor (const Options&, std::unique_ptr<HostedPlugin>&, std::ostream&);
} // namespace veld::host
