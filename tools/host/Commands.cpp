/*
 * Builds the host tool's command table and the steps its commands share. Three commands take a
 * plain HostedPlugin& and are fitted to the table's std::unique_ptr signature by the borrowing
 * adapter, while the editor command receives the pointer itself. applySetup applies the layout, a
 * loaded state, parameter values and bypass in that order, and stops at the first refusal. The
 * info and state commands end through finishWithState, which prints the parameters, then the
 * state, and only then writes --save-state.
 */
#include "Commands.h"

#include <iostream>

namespace veld::host
{
const std::vector<Command>& commands()
{
    // borrowing adapts a function that takes HostedPlugin& to Command::run by dereferencing the
    // pointer, so the plug-in must be open when such a command runs.
    const auto borrowing = [] (int (*run) (const Options&, HostedPlugin&, std::ostream&)) {
        return [run] (const Options& o, std::unique_ptr<HostedPlugin>& plugin, std::ostream& out) { return run (o, *plugin, out); };
    };
    // Built on the first call and kept for the process; the commands appear in the order listed
    // here.
    static const std::vector<Command> list {
        { "info", "print what the host sees: description, parameters, state", borrowing (runInfo) },
        { "play", "play a tone or a WAV file through the plug-in and compare output with input", borrowing (runPlay) },
        { "state", "print the state chunk; with --load-state/--save-state restore or save it", borrowing (runState) },
        { "editor", "open the plug-in's editor while a tone plays and run a script of steps (below)", runEditor },
    };
    return list;
}

juce::String applySetup (const Options& o, HostedPlugin& plugin)
{
    // A negative input count means no layout was asked for, and the output count is only looked at
    // together with it.
    if (o.inputs >= 0 && ! plugin.setLayout (o.inputs, o.outputs))
        return "the plug-in refuses " + juce::String (o.inputs) + " inputs and " + juce::String (o.outputs) + " outputs";

    // A default-constructed File means the option was not given.
    if (o.loadState != juce::File())
    {
        juce::MemoryBlock state;
        // An empty file counts as unreadable, so it never reaches setState.
        if (! o.loadState.loadFileAsData (state) || state.getSize() == 0)
            return "cannot read the state file " + o.loadState.getFullPathName();
        if (! plugin.setState (state))
            return "the plug-in refused the state in " + o.loadState.getFullPathName();
    }

    // The first refused value stops the setup: later --set values and the bypass are not applied.
    for (const auto& [index, value] : o.sets)
        if (! plugin.setParameter (index, value))
            return "the plug-in has no parameter " + juce::String (index);

    // Bypass is set on every successful setup, including when the flag is false, so it always ends
    // as the options say.
    plugin.setBypassed (o.bypass);
    return {};
}

void printDescription (HostedPlugin& plugin, std::ostream& out)
{
    out << "format: " << plugin.formatName() << "\n";
    for (const auto& [key, value] : plugin.describe())
        out << key << ": " << value << "\n";
}

void printParameters (HostedPlugin& plugin, std::ostream& out)
{
    const auto count = plugin.numParameters();
    out << "host parameters: " << count << "\n";
    for (int i = 0; i < count; ++i)
    {
        const auto p = plugin.parameter (i);
        out << "parameter " << i << ": id \"" << p.id << "\" name \"" << p.name << "\" value "
            << juce::String (p.value, 3) << " text \"" << p.text << "\"";
        if (p.traits.isNotEmpty())
            out << " (" << p.traits << ")";
        out << "\n";
    }
}

void printState (HostedPlugin& plugin, std::ostream& out)
{
    const auto state = plugin.getState();
    out << "state: " << state.getSize() << " bytes";

    // The framework's packing: magic, little-endian length, XML text.
    if (state.getSize() > 8 && juce::ByteOrder::littleEndianInt (state.getData()) == 0x21324356u)
    {
        // The length from the header is capped at the bytes after the 8-byte header; for example,
        // a length of 1000 in a 20-byte state reads only 12 bytes.
        const auto length = (size_t) juce::ByteOrder::littleEndianInt (static_cast<const char*> (state.getData()) + 4);
        const auto text = juce::String::fromUTF8 (static_cast<const char*> (state.getData()) + 8,
                                                  (int) juce::jmin (length, state.getSize() - 8));
        out << ", XML " << text.replace ("\r", "").replace ("\n", " ").trim();
    }
    else if (state.getSize() > 0)
    {
        // Any other non-empty state is shown as hex, at most its first 32 bytes.
        out << ", bytes " << juce::String::toHexString (state.getData(), (int) juce::jmin ((size_t) 32, state.getSize()));
    }
    out << "\n";
}

juce::String saveState (const Options& o, HostedPlugin& plugin)
{
    if (o.saveState == juce::File())
        return {};
    const auto state = plugin.getState();
    // An empty state counts as a failure, as does a failed write.
    if (state.getSize() == 0 || ! o.saveState.replaceWithData (state.getData(), state.getSize()))
        return "cannot save the state to " + o.saveState.getFullPathName();
    return {};
}

int finishWithState (const Options& o, HostedPlugin& plugin, std::ostream& out)
{
    printParameters (plugin, out);
    printState (plugin, out);
    if (const auto error = saveState (o, plugin); error.isNotEmpty())
    {
        std::cerr << "veld_host: error: " << error << "\n";
        return exitRefused;
    }
    return exitOk;
}

int runInfo (const Options& o, HostedPlugin& plugin, std::ostream& out)
{
    printDescription (plugin, out);
    out << "channels: " << plugin.numInputs() << " in, " << plugin.numOutputs() << " out\n";
    return finishWithState (o, plugin, out);
}

int runState (const Options& o, HostedPlugin& plugin, std::ostream& out)
{
    // A failed save returns before the "saved" line is printed.
    if (const int code = finishWithState (o, plugin, out); code != exitOk)
        return code;
    if (o.saveState != juce::File())
        out << "saved: " << o.saveState.getFullPathName() << "\n";
    return exitOk;
}
} // namespace veld::host
