#pragma once

// What the editor command does on the X display from outside the process, as a user would: real
// pointer events through xdotool (the plug-in draws into its own embedded X window, so events
// must come from the X server) and screenshots of the whole screen through ImageMagick's import
// (a snapshot of the host's own components shows nothing of the plug-in).

#include <juce_graphics/juce_graphics.h>

namespace veld::host::desktop
{
// An empty text when the display is usable (set, reachable, with a window manager running);
// otherwise what is missing.
juce::String checkDisplay();

// Each returns an empty text when done, else what went wrong.
juce::String click (juce::Point<int> screen, int clicks);
juce::String drag (juce::Point<int> screen, juce::Point<int> by);
// The whole screen, or only `area` of it when that is not empty.
juce::String screenshot (const juce::File& file, juce::Rectangle<int> area = {});
} // namespace veld::host::desktop
