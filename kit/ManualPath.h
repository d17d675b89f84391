#pragma once

#include <juce_core/juce_core.h>

// The user manual behind every meter face's help button. Its location is one value for the whole
// product family, which the plug-ins only read.
namespace veld::kit
{
// The manual path from the settings store, or an empty string when it is not set.
juce::String readManualPath();

// Opens the manual with its associated program: nothing for an empty path or one that names no
// existing file or folder (relative paths included); otherwise the path goes to the desktop's
// opener, and whether that succeeds is not reported.
void openManual (const juce::String& path);
} // namespace veld::kit
