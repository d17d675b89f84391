#pragma once

#include <juce_core/juce_core.h>

namespace veld::host
{
// The checks every format shares before loading: the file exists and is a shared library.
// Returns an empty text when it may be loaded, else why not.
juce::String checkPluginFile (const juce::File& file);
} // namespace veld::host
