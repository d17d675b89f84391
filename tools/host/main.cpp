// veld_host: a command-line host for the project's plug-in files (VST2 and AAX stand-in).
// See Commands.h for the commands and Options.h for the options.

#include "Commands.h"
#include "Desktop.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    using namespace veld::host;

    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty() || args[0] == "--help" || args[0] == "help")
    {
        std::cout << usage();
        return args.isEmpty() ? exitUsage : exitOk;
    }

    Options options;
    if (const auto error = parseOptions (args, options); error.isNotEmpty())
    {
        std::cerr << "veld_host: error: " << error << "\n" << usage();
        return exitUsage;
    }

    const auto& list = commands();
    const auto command = std::find_if (list.begin(), list.end(), [&] (const Command& c) { return options.command == c.name; });
    if (command == list.end())
    {
        std::cerr << "veld_host: error: unknown command " << options.command << "\n" << usage();
        return exitUsage;
    }

    // Before a plug-in (and its copy of the framework) can talk to the X server.
    desktop::prepareXlib();

    // Hosting needs the framework's message manager on this thread.
    juce::ScopedJuceInitialiser_GUI framework;

    juce::String error;
    auto plugin = openPlugin (options.plugin, error);
    if (plugin == nullptr)
    {
        std::cerr << "veld_host: error: " << error << "\n";
        return exitBadPluginFile;
    }

    std::cout << "file: " << options.plugin.getFullPathName() << "\n";
    if (const auto setupError = applySetup (options, *plugin); setupError.isNotEmpty())
    {
        std::cerr << "veld_host: error: " << setupError << "\n";
        return exitRefused;
    }

    const auto result = command->run (options, plugin, std::cout);
    std::cout.flush();
    return result;
}
