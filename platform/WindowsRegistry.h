#pragma once

#include <juce_core/juce_core.h>

namespace veld::platform
{
// Our stand-in for the current user's part of the Windows registry: text values under keys,
// shared by every process of the user.
//
// A path reads "HKEY_CURRENT_USER\\Software\\<key>\\...\\<value name>". Each key below Software
// is one human-readable file under the user's configuration folder ($XDG_CONFIG_HOME, else
// $HOME/.config): "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDARLO\\vuType" is the line of
// vuType in <config>/Veld-works/VELDARLO. Other roots, keys outside Software and key names that
// are empty, "." or "..", or hold a '/' are refused (default text, or false).
//
// Writes are atomic and serialised across processes, so several hosts may share a key; a
// damaged file reads as missing values and the next write keeps whatever could still be read.
// Names and values are compared and stored exactly (case-sensitive); a value's text ends at its
// first NUL.
//
// Blocking file I/O: message thread and host setup calls only, never the audio thread.
struct WindowsRegistry
{
    // The stored text, or defaultText when the value, its key or its file is missing or
    // unreadable, or the path is refused.
    static juce::String getValue (const juce::String& path, const juce::String& defaultText);

    // Stores the text; false when the path is refused or the file could not be written.
    static bool setValue (const juce::String& path, const juce::String& text);
};
} // namespace veld::platform
