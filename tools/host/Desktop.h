#pragma once

// What the editor command does on the X display from outside the process, as a user would: real
// pointer events through xdotool (the plug-in draws into its own embedded X window, so events
// must come from the X server) and screenshots read off the X server (a snapshot of the host's
// own components shows nothing of the plug-in).

#include <juce_graphics/juce_graphics.h>

namespace veld::host::desktop
{
// What a desktop host does before anything in the process talks to the X server (the plug-ins'
// copies of the framework open their own connections as soon as they are loaded, on threads of
// their own): Xlib's thread support on, Xlib kept loaded for the process's life, and an X error
// handler that reports and carries on. The framework does these itself only in a stand-alone
// application; without them Xlib's default handler ends the process on the first error, such as
// the framework's VST2 hosting clearing a plug-in window that the plug-in has just destroyed.
// Does nothing where Xlib is not installed.
void prepareXlib();

// How many X errors the handler has reported so far.
int xErrors();

// An empty text when the display is usable (set, reachable, with a window manager running);
// otherwise what is missing.
juce::String checkDisplay();

// Each returns an empty text when done, else what went wrong.
juce::String click (juce::Point<int> screen, int clicks);
juce::String drag (juce::Point<int> screen, juce::Point<int> by);
// The whole screen, or only `area` of it when that is not empty, as a PNG file.
juce::String screenshot (const juce::File& file, juce::Rectangle<int> area = {});

// Where the plug-in's own X window inside the host window `hostWindow` (a native handle) shows
// on the screen, as the X server has it; empty when there is none showing.
juce::Rectangle<int> embeddedWindowArea (void* hostWindow);

// Moves and sizes that window to `withinHost` (in the host window's own coordinates), as the
// framework's hosting does when the editor's component moves.
void placeEmbeddedWindow (void* hostWindow, juce::Rectangle<int> withinHost);
} // namespace veld::host::desktop
