#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <utility>
#include <vector>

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
// Reads take no lock: a writer replaces the whole file by a rename, so a reader sees the old
// file or the new one. Writes are read-modify-write under the key's lock file, serialised across
// processes, so several hosts may share a key. Names and values are compared and stored exactly
// (case-sensitive); a value's text ends at its first NUL.
//
// A key file that exists but cannot be read (not a regular file, no permission, larger than
// maximumKeyFileBytes) reads as missing values and is never replaced: writes to it fail. Lines
// that are damaged inside a readable file read as missing values; the next write keeps whatever
// could still be read. A lock held longer than lockWaitMilliseconds makes a write fail. A write
// that fails at the file system (these cases, a folder or file that cannot be made) leaves one
// line on stderr.
//
// Blocking file I/O: message thread and host setup calls only, never the audio thread.
struct WindowsRegistry
{
    // Far above any real key (a product's key is a few hundred bytes), far below what would make
    // a read or a rewrite slow.
    static constexpr size_t maximumKeyFileBytes = 64 * 1024;
    static constexpr int lockWaitMilliseconds = 2000;

    // The stored text, or defaultText when the value, its key or its file is missing or
    // unreadable, or the path is refused.
    static juce::String getValue (const juce::String& path, const juce::String& defaultText);

    // Stores the text; false when the path is refused or the file could not be written.
    static bool setValue (const juce::String& path, const juce::String& text);

    // Every value of one key, from one read of its file.
    struct KeyValues
    {
        enum class State
        {
            present,    // the key file was read (it may still hold no value)
            missing,    // there is no key file
            unreadable  // refused path, or a file that exists but cannot be read
        };

        State state = State::missing;
        std::vector<std::pair<juce::String, juce::String>> values; // name, text; in file order

        // The text of `name`, or nullptr.
        const juce::String* find (const juce::String& name) const;
    };

    // keyPath: "HKEY_CURRENT_USER\\Software\\<key>" without a value name.
    static KeyValues getValues (const juce::String& keyPath);

    struct ValueWrite
    {
        juce::String name;
        juce::String text;
        bool onlyWhenMissing = false; // leave a value the key already holds as it is
    };

    // Several values of one key in one read-modify-write replacement under the key's lock;
    // values of other names are kept, new names follow in the order given. A reader sees all of
    // these writes or none. True when the key holds them afterwards (nothing is rewritten when
    // nothing changes); false, with the file left as it was, when the path or a name (empty, or
    // holding a backslash) is refused, the existing file cannot be read, the lock is not had in
    // time, or the result would exceed maximumKeyFileBytes.
    static bool setValues (const juce::String& keyPath, const std::vector<ValueWrite>& writes);
};
} // namespace veld::platform
