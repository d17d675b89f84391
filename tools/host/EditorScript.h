#pragma once

// The step script of the editor command: what a user or a test does with the plug-in window
// while audio plays. One step per line (or separated by ';'); '#' starts a comment.

#include <juce_core/juce_core.h>

#include <vector>

namespace veld::host
{
struct Step
{
    enum class Kind
    {
        wait,        // wait MS
        open,        // open [I]
        close,       // close [I]
        unload,      // unload [I]
        cycle,       // cycle N MS [I]
        click,       // click X Y [I]
        doubleClick, // dblclick X Y [I]
        drag,        // drag X Y DX DY [I]
        param,       // param P V [I]
        bypass,      // bypass on | off [I]
        level,       // level DBFS | level off
        wave,        // wave sine | wave square
        shot,        // shot FILE
        snap,        // snap I FILE
        params       // params
    };

    Kind kind = Kind::wait;
    juce::String text;       // the step as written, for the log
    std::vector<double> numbers;
    int instance = 0;        // 1-based; 0 means every instance (open, close, unload) or the first
    juce::File file;         // shot
    bool flag = false;       // level off, wave square, bypass on
};

// The steps in order, or an error text naming the line. Instance numbers are checked against
// the number of hosted instances.
juce::String parseScript (const juce::String& script, int instances, std::vector<Step>& steps);

// The step reference printed by --help.
const char* scriptHelp();
} // namespace veld::host
