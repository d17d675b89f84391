/*
 * Turns the editor command's step script into a list of Step records, stopping at the first bad
 * step with a message that names its line. parseScript cuts each line at '#', splits the rest at
 * ';' and hands every non-empty piece to parseStep. parseStep looks the step's word up in the
 * forms table, which fixes its kind, how many numbers it needs, whether an instance number may
 * follow and the inclusive range of each number. shot, snap, wave, level off and bypass are read
 * by their own code before the shared number check.
 */
#include "EditorScript.h"

namespace veld::host
{
namespace
{
// One row of the step table; low[i] and high[i] are inclusive bounds for the word at position i +
// 1, and four slots cover drag, the step with most numbers.
struct Form
{
    const char* name;
    Step::Kind kind;
    int numbers;         // required numbers
    bool takesInstance;  // an optional instance number may follow
    double low[4], high[4];
};

// The numbers each step takes, and their limits.
const Form forms[] = {
    { "wait", Step::Kind::wait, 1, false, { 0 }, { 3600000 } },
    { "open", Step::Kind::open, 0, true, {}, {} },
    { "close", Step::Kind::close, 0, true, {}, {} },
    { "unload", Step::Kind::unload, 0, true, {}, {} },
    { "cycle", Step::Kind::cycle, 2, true, { 1, 0 }, { 100000, 60000 } },
    { "click", Step::Kind::click, 2, true, { 0, 0 }, { 4096, 4096 } },
    { "dblclick", Step::Kind::doubleClick, 2, true, { 0, 0 }, { 4096, 4096 } },
    { "drag", Step::Kind::drag, 4, true, { 0, 0, -4096, -4096 }, { 4096, 4096, 4096, 4096 } },
    { "param", Step::Kind::param, 2, true, { 0, 0 }, { 1000, 1 } },
    { "bypass", Step::Kind::bypass, 0, true, {}, {} },
    { "level", Step::Kind::level, 1, false, { -200 }, { 0 } },
    { "wave", Step::Kind::wave, 0, false, {}, {} },
    { "shot", Step::Kind::shot, 0, false, {}, {} },
    { "snap", Step::Kind::snap, 0, false, {}, {} },
    { "params", Step::Kind::params, 0, false, {}, {} },
};

// Only digits, signs, points and exponent letters pass, so text such as "12ms" is refused instead
// of being read as 12; a result that is not finite is refused too.
bool parseNumber (const juce::String& text, double& value)
{
    if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
        return false;
    value = text.getDoubleValue();
    return std::isfinite (value);
}

juce::String parseStep (const juce::String& line, int instances, Step& step)
{
    auto words = juce::StringArray::fromTokens (line, " \t", "");
    words.removeEmptyStrings();

    // Exact, case-sensitive match on the first word; parseScript never passes an empty piece, so
    // words[0] is always a real word.
    const auto* form = std::find_if (std::begin (forms), std::end (forms), [&] (const Form& f) { return words[0] == f.name; });
    if (form == std::end (forms))
        return "unknown step \"" + words[0] + "\"";

    step.kind = form->kind;
    step.text = words.joinIntoString (" ");

    if (step.kind == Step::Kind::shot || step.kind == Step::Kind::snap)
    {
        // The rest of the line is the file name, spaces and all.
        auto name = line.trim().substring (4).trim();
        if (step.kind == Step::Kind::snap)
        {
            // For "snap 2 a b.png" the number is "2" and the name becomes "a b.png"; with no space
            // after the number the name comes out empty and the file-name check below refuses it.
            const auto number = name.upToFirstOccurrenceOf (" ", false, false);
            // Digits only, so "+2" and "2.0" fail; zero, or a number above the instance count,
            // fails the range check.
            if (! number.containsOnly ("0123456789") || number.getIntValue() < 1 || number.getIntValue() > instances)
                return "snap wants an instance (1 to " + juce::String (instances) + ") and a file name";
            step.instance = number.getIntValue();
            name = name.fromFirstOccurrenceOf (" ", false, false).trim();
        }
        if (name.isEmpty())
            return juce::String (form->name) + " needs a file name";
        // A relative name is resolved against the working directory now, at parse time.
        step.file = juce::File::getCurrentWorkingDirectory().getChildFile (name);
        return {};
    }

    if (step.kind == Step::Kind::wave)
    {
        if (words.size() != 2 || (words[1] != "sine" && words[1] != "square"))
            return "wave wants sine or square";
        step.flag = words[1] == "square";
        return {};
    }

    // "level off" needs no number; any other level goes on to the shared check with its range of
    // -200 to 0 dBFS.
    if (step.kind == Step::Kind::level && words.size() == 2 && words[1] == "off")
    {
        step.flag = true;
        return {};
    }

    if (step.kind == Step::Kind::bypass)
    {
        if (words.size() < 2 || words.size() > 3 || (words[1] != "on" && words[1] != "off"))
            return "bypass wants on or off and an optional instance";
        step.flag = words[1] == "on";
        // Removing the on/off word leaves the shape the table row expects, no numbers and an
        // optional instance, so "bypass on 2" is checked below as if it were "bypass 2".
        words.remove (1);
    }

    // given counts the words after the step name: "click 10 20 3" gives 3, inside click's allowed
    // 2 (numbers) to 3 (numbers plus instance).
    const int given = words.size() - 1;
    if (given < form->numbers || given > form->numbers + (form->takesInstance ? 1 : 0))
        return juce::String (form->name) + " takes " + juce::String (form->numbers) + " number"
             + (form->numbers == 1 ? "" : "s") + (form->takesInstance ? " and an optional instance" : "");

    for (int i = 0; i < form->numbers; ++i)
    {
        double value = 0.0;
        // Bounds are inclusive: "param 3 1" passes, "param 3 1.5" fails because high[1] is 1.
        if (! parseNumber (words[i + 1], value) || value < form->low[i] || value > form->high[i])
            return "bad number " + words[i + 1] + " (" + juce::String (form->low[i]) + " to "
                 + juce::String (form->high[i]) + ")";
        step.numbers.push_back (value);
    }

    if (given > form->numbers)
    {
        double value = 0.0;
        // The instance is the last word and must be a whole number from 1 to instances: with 2
        // instances, "open 3" and "open 1.5" both fail. Without it, step.instance keeps its
        // default.
        if (! parseNumber (words[given], value) || value != std::floor (value) || value < 1 || value > instances)
            return "no instance " + words[given] + " (instances 1 to " + juce::String (instances) + ")";
        step.instance = (int) value;
    }
    return {};
}
} // namespace

// Steps are appended; when a later line fails, the steps parsed before it stay in the vector and
// only the error text tells the caller.
juce::String parseScript (const juce::String& script, int instances, std::vector<Step>& steps)
{
    auto lines = juce::StringArray::fromLines (script);
    // Counts every line, blank and comment lines included, so the number in an error matches the
    // line in the script file.
    int lineNumber = 0;
    for (const auto& fullLine : lines)
    {
        ++lineNumber;
        // The '#' cut comes before the ';' split, so anything after '#', semicolons included, is
        // ignored; a '#' inside a shot file name also ends the name there.
        for (auto part : juce::StringArray::fromTokens (fullLine.upToFirstOccurrenceOf ("#", false, false), ";", ""))
        {
            part = part.trim();
            if (part.isEmpty())
                continue;

            Step step;
            if (const auto error = parseStep (part, instances, step); error.isNotEmpty())
                return "script line " + juce::String (lineNumber) + " (" + part + "): " + error;
            steps.push_back (std::move (step));
        }
    }
    return {};
}

const char* scriptHelp()
{
    return "editor steps (--script \"open; wait 500; shot a.png\" or --script-file FILE; one step per line or\n"
           "separated by ';', '#' starts a comment; I is an instance number, 1 when left out, and for open, close\n"
           "and unload every instance; X and Y are pixels in the plug-in window, from its top left corner):\n"
           "  open [I]              open the plug-in's editor in a window of its own\n"
           "  close [I]             close it\n"
           "  unload [I]            close its editor, stop its audio and unload it (its plug-in file is\n"
           "                        unloaded with the file's last instance); later steps cannot use it\n"
           "  cycle N MS [I]        open and close the editor N times, each time MS milliseconds open\n"
           "  wait MS               let MS milliseconds pass (audio plays on)\n"
           "  click X Y [I]         left click there (a real X pointer event, through xdotool)\n"
           "  dblclick X Y [I]      double click there\n"
           "  drag X Y DX DY [I]    press at (X, Y), move by (DX, DY), release\n"
           "  param P V [I]         host automation: parameter P to the value V (0..1) before the next block\n"
           "  bypass on | off [I]   the host's bypass (VST2: set-bypass opcode 44; AAX: \"Master Bypass\");\n"
           "                        blocks keep coming\n"
           "  level DBFS | off      tone level from the next block on (with --wav: a gain on the file)\n"
           "  wave sine | square    tone wave form from the next block on\n"
           "  shot FILE             save a PNG screenshot of the whole screen (read off the X server)\n"
           "  snap I FILE           save a PNG of the screen area of instance I's window\n"
           "  params                print every instance's host parameters\n"
           "Without a script the editors open and the command runs until their windows are closed.\n"
           "It needs an X display with a window manager: scripts/with-display.sh gives one.\n";
}
} // namespace veld::host
