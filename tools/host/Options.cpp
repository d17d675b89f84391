/*
 * Turns the arguments after the program name into an Options record and builds the usage text.
 * parseOptions takes the command and the plug-in file from the first two arguments, then reads the
 * rest as option and value pairs, --bypass being the only option without a value. Each known
 * option with a good value sets its field, and the first bad one ends parsing with an error text.
 * usage lists the commands, the options, the exit statuses and the script reference. File names
 * are resolved against the working directory as they are read.
 */
#include "Options.h"

#include "Commands.h"
#include "EditorScript.h"

namespace veld::host
{
namespace
{
// Like the script parser's number check, but trimmed first, so " 96000" from "44100, 96000" still
// reads.
bool parseNumber (const juce::String& text, double& value)
{
    const auto t = text.trim();
    if (t.isEmpty() || ! t.containsOnly ("0123456789.-+eE"))
        return false;
    value = t.getDoubleValue();
    return std::isfinite (value);
}
} // namespace

juce::String usage()
{
    juce::String text = "usage: veld_host <command> <plug-in file> [options]\n\ncommands:\n";
    // paddedRight only pads, so names of up to eight characters line up their summaries and a
    // longer one pushes its summary along.
    for (const auto& command : commands())
        text << "  " << juce::String (command.name).paddedRight (' ', 8) << command.summary << "\n";

    text << "\noptions:\n"
            "  --channels IN:OUT   run with this channel configuration (1:1, 1:2, 2:2)\n"
            "  --set I=V           set parameter I to the normalised value V (repeatable)\n"
            "  --load-state FILE   restore the plug-in's state chunk from FILE first\n"
            "  --save-state FILE   save the plug-in's state chunk to FILE at the end\n"
            "  --bypass            bypass the plug-in while playing\n"
            "  --wav FILE          play this WAV file (its sample rate wins)\n"
            "  --tone HZ           play a sine of HZ (default 1000)\n"
            "  --level DBFS        sine level (default -12)\n"
            "  --seconds S         sine length (default 1)\n"
            "  --rate HZ           sample rate (default 44100)\n"
            "  --block N           block size (default 512)\n"
            "  --out FILE          write what the plug-in put out as a WAV file\n"
            "  --wave sine|square  tone wave form (default sine)\n"
            "  --instances N       editor: host N instances of the plug-in, 1 to 4 (default 1)\n"
            "  --instance-rates R,R editor: each instance's own sample rate (the last serves the rest)\n"
            "  --also FILE         editor: host one more instance, of another plug-in file, in the same\n"
            "                      process; numbered after the first file's instances (repeatable, 8 in all).\n"
            "                      An AAX stand-in file plays without a window (its interface has no editor)\n"
            "  --script TEXT       editor: the steps to run, separated by ';' or new lines\n"
            "  --script-file FILE  editor: read the steps from FILE\n"
            "\nexit status: 0 done, 1 bad command line, 2 missing, foreign or broken plug-in file,\n"
            "3 the plug-in refused a request or a file could not be read or written\n\n";
    text << scriptHelp();
    return text;
}

juce::String parseOptions (const juce::StringArray& args, Options& o)
{
    if (args.size() < 2)
        return "a command and a plug-in file are needed";

    o.command = args[0];
    o.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (args[1]);

    for (int i = 2; i < args.size(); ++i)
    {
        const auto& option = args[i];
        const bool isFlag = option == "--bypass";
        // Every option but --bypass takes the next argument as its value, whatever it looks like:
        // "--out --bypass" writes to a file named --bypass and does not bypass.
        if (! isFlag && i + 1 >= args.size())
            return "option " + option + " needs a value";

        const auto value = isFlag ? juce::String() : args[++i];
        // The numeric options below test their value inside the else-if condition, so an
        // unreadable or out-of-range value falls through to the "bad option or value" branch:
        // "--rate 1000" reports "bad option or value: --rate 1000".
        double number = 0.0;

        if (option == "--bypass")
            o.bypass = true;
        else if (option == "--channels")
        {
            double in = 0.0, out = 0.0;
            // IN may be 0 but OUT must be at least 1, and both at most 64.
            if (! value.containsChar (':') || ! parseNumber (value.upToFirstOccurrenceOf (":", false, false), in)
                || ! parseNumber (value.fromFirstOccurrenceOf (":", false, false), out) || in < 0 || out < 1 || in > 64
                || out > 64)
                return "--channels wants IN:OUT, for example 1:2";
            o.inputs = (int) in;
            o.outputs = (int) out;
        }
        else if (option == "--set")
        {
            double index = 0.0, v = 0.0;
            // The index is only checked for being non-negative here, not against the plug-in's
            // parameter count; the pairs keep their command-line order.
            if (! value.containsChar ('=') || ! parseNumber (value.upToFirstOccurrenceOf ("=", false, false), index)
                || ! parseNumber (value.fromFirstOccurrenceOf ("=", false, false), v) || index < 0 || v < 0.0 || v > 1.0)
                return "--set wants INDEX=VALUE with a value in 0..1, for example 1=0.5";
            o.sets.emplace_back ((int) index, (float) v);
        }
        else if (option == "--load-state")
            o.loadState = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (option == "--save-state")
            o.saveState = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (option == "--wav")
            o.wavIn = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (option == "--out")
            o.wavOut = juce::File::getCurrentWorkingDirectory().getChildFile (value);
        else if (option == "--tone" && parseNumber (value, number) && number > 0.0)
            o.toneHz = number;
        else if (option == "--level" && parseNumber (value, number) && number <= 0.0)
            o.toneDb = number;
        else if (option == "--seconds" && parseNumber (value, number) && number > 0.0 && number <= 3600.0)
            o.seconds = number;
        else if (option == "--rate" && parseNumber (value, number) && number >= 8000.0 && number <= 384000.0)
            o.sampleRate = number;
        else if (option == "--block" && parseNumber (value, number) && number >= 1.0 && number <= 65536.0)
            o.blockSize = (int) number;
        else if (option == "--wave" && (value == "sine" || value == "square"))
            o.squareWave = value == "square";
        else if (option == "--instances" && parseNumber (value, number) && number >= 1.0 && number <= 4.0
                 && number == std::floor (number))
            o.instances = (int) number;
        else if (option == "--instance-rates")
        {
            // A repeated --instance-rates replaces the earlier list instead of extending it; an
            // empty value leaves the list empty.
            o.instanceRates.clear();
            for (const auto& item : juce::StringArray::fromTokens (value, ",", ""))
            {
                // Each rate must lie within the --rate limits of 8000 to 384000 Hz; one bad item
                // fails the whole option.
                if (! parseNumber (item, number) || number < 8000.0 || number > 384000.0)
                    return "--instance-rates wants sample rates separated by commas, for example 44100,96000";
                o.instanceRates.push_back (number);
            }
        }
        else if (option == "--also")
            o.also.push_back (juce::File::getCurrentWorkingDirectory().getChildFile (value));
        else if (option == "--script")
            o.script << value << "\n";
        else if (option == "--script-file")
        {
            const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (value);
            // Only existence is checked; loadFileAsString gives an empty text for a file that
            // cannot be read.
            if (! file.existsAsFile())
                return "cannot read the script file " + file.getFullPathName();
            // Each --script and --script-file appends with a trailing newline, so several of them
            // form one script in argument order and the last step of one never runs into the first
            // of the next.
            o.script << file.loadFileAsString() << "\n";
        }
        else if (option.startsWith ("--"))
            return "bad option or value: " + option + " " + value;
        else
            return "unexpected argument: " + option;
    }

    // Checked once all arguments are read, so argument order does not matter: --instances 4 with
    // five --also files gives 9, over the limit of 8.
    if (o.instances + (int) o.also.size() > maxInstances)
        return "the editor hosts at most " + juce::String (maxInstances) + " instances in all (--instances and --also)";
    return {};
}
} // namespace veld::host
