#pragma once

#include <juce_core/juce_core.h>

// Opens a document with the desktop's associated program, without a shell in between.
namespace veld::platform
{
// True when the path is absolute and names an existing file or folder. Relative paths would
// resolve against whatever working folder the host happens to have, so they never count.
bool namesExistingFileOrFolder (const juce::String& path);

// Hands an existing absolute path to the desktop's opener (xdg-open) as its one argument: no
// shell parses the path, and the file itself is never executed, even when it is executable.
// Returns at once; the opener runs on its own and is reaped when it exits. Returns whether the
// opener was started (false for a path that fails namesExistingFileOrFolder, or when no opener
// could be started). Message thread; never the audio thread.
bool openDocument (const juce::String& path);
} // namespace veld::platform
