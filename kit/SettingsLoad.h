#pragma once

#include "kit/SettingsStore.h"
#include "kit/SettingsTable.h"

#include <cstddef>
#include <mutex>

namespace veld::kit
{
// A writer's load, once per process: the first caller reads the store (one snapshot, applied in
// the table's load order by apply (id, value)) and sets Settings::loaded; later calls do nothing.
// Applying clears each change mark: loaded values are what the store holds. Two host threads
// constructing the first processors at once load only once (a private lock per Settings, never
// taken by an audio thread).
template <typename Settings, std::size_t N, typename Apply>
void loadOncePerProcess (const SettingsTable<N>& table, Apply&& apply)
{
    static std::mutex loadMutex;
    const std::lock_guard<std::mutex> lock (loadMutex);

    if (Settings::loaded)
        return;

    Settings::loaded = true;
    kit::loadSettings (table, apply, &Settings::changed);
}

// A reader's load, at every call: one snapshot of the key, each value applied through
// Settings::set (id, value) in the table's load order; nothing is written to the store. Loads on
// several host threads at once apply one snapshot after another, never a mix of two (a private
// lock per Settings, never taken by an audio thread). Blocking file I/O.
template <typename Settings, std::size_t N>
void loadEverySnapshot (const SettingsTable<N>& table)
{
    static std::mutex loadMutex;
    const std::lock_guard<std::mutex> lock (loadMutex);

    kit::loadSettings (table, [] (int id, float value) { Settings::set (id, value); });
}

// The stored value of setting id as the load rule parses it (its default text when missing),
// without the range check; 0 for an id outside the table. Blocking file I/O.
template <std::size_t N>
float readStoredSetting (const SettingsTable<N>& table, int id)
{
    return id >= 0 && (std::size_t) id < N ? kit::readSetting (table, id) : 0.0f;
}
} // namespace veld::kit
