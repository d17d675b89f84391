#pragma once

#include "kit/SettingsStore.h"
#include "kit/SettingsTable.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace veld::kit
{
// A writer's settings by the text index its faces and store functions use: the setting index
// plus an offset. Any int may be asked: an unknown text index has an empty path, reads as 0 and
// is never written. Reads and writes are blocking file I/O: never the audio thread.
template <std::size_t N>
struct TextIndexedSettings
{
    const SettingsTable<N>& table;
    int offset;

    bool contains (int textIndex) const { return textIndex >= offset && textIndex < offset + (int) N; }

    // Only for a text index it contains.
    const StoredSetting& stored (int textIndex) const { return table.settings[(std::size_t) (textIndex - offset)]; }

    // The store path: the key path, a backslash, the value name.
    juce::String path (int textIndex) const
    {
        return contains (textIndex) ? valuePath (table.keyPath, stored (textIndex)) : juce::String();
    }

    // The stored value as the load rule parses it (its default text when missing), unchecked.
    float read (int textIndex) const { return contains (textIndex) ? readSetting (table, textIndex - offset) : 0.0f; }

    // One value as its number text; a failed write is ignored.
    void write (int textIndex, float value) const
    {
        if (contains (textIndex))
            writeSetting (table, textIndex - offset, value);
    }
};
} // namespace veld::kit
