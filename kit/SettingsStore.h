#pragma once

#include "kit/SettingTexts.h"
#include "kit/SettingsTable.h"
#include "platform/WindowsRegistry.h"

#include <atomic>
#include <vector>

// How a product's settings meet the store, for any product's table (kit/SettingsTable.h).
//
// Load rule: one read of the key (a snapshot, so a save running meanwhile in another process is
// seen whole or not at all); per setting the stored text, or its default text when the value is
// missing or the key cannot be read, is parsed with juce::String::getFloatValue (text that is no
// number reads 0); a value not within 0..1, NaN included, takes the setting's fallback.
//
// Save rule: write only the settings that this process's user changed since they were last
// loaded or saved (their change marks), plus any the key lacks, in one replacement under the
// key's lock; every other value of the key stays as another process left it. A product marks a
// setting only when a new value changes what the meter does with it, so a push of unchanged
// controls marks nothing.
//
// Blocking file I/O: message thread and host setup calls, never the audio thread.
namespace veld::kit
{
// One "changed since last loaded or saved" mark per setting of a product, shared by its
// instances in the process. Relaxed atomics: set on whichever host thread changes a setting,
// taken by the thread that saves; the value each mark stands for is read after its mark is taken,
// so a change racing a save is written by it or marked for the next one.
template <std::size_t N>
class ChangeMarks
{
public:
    void mark (int id) noexcept
    {
        if (isId (id))
            marks[(std::size_t) id].store (true, std::memory_order_relaxed);
    }

    bool isMarked (int id) const noexcept
    {
        return isId (id) && marks[(std::size_t) id].load (std::memory_order_relaxed);
    }

    bool any() const noexcept
    {
        for (const auto& m : marks)
            if (m.load (std::memory_order_relaxed))
                return true;
        return false;
    }

    // Clears the mark and says whether it was set.
    bool take (int id) noexcept
    {
        return isId (id) && marks[(std::size_t) id].exchange (false, std::memory_order_relaxed);
    }

    void clear (int id) noexcept { take (id); }

    void clearAll() noexcept
    {
        for (auto& m : marks)
            m.store (false, std::memory_order_relaxed);
    }

private:
    static constexpr bool isId (int id) { return id >= 0 && (std::size_t) id < N; }

    std::array<std::atomic<bool>, N> marks {};
};

// The full store path of one value: the key path, a backslash, the value name.
juce::String valuePath (const char* keyPath, const StoredSetting& setting);

// What one setting loads as from a snapshot of its key (the load rule).
float loadedValue (const platform::WindowsRegistry::KeyValues& key, const StoredSetting& setting);

// The load rule: reads the key once, then calls apply (id, value) for each setting in the
// table's load order, clearing its change mark (when marks are given) once it is applied.
// Returns what the read found of the key.
template <std::size_t N, typename Apply>
platform::WindowsRegistry::KeyValues::State loadSettings (const SettingsTable<N>& table, Apply&& apply,
                                                          ChangeMarks<N>* marks = nullptr)
{
    const auto key = platform::WindowsRegistry::getValues (table.keyPath);
    for (const int id : table.loadOrder)
    {
        apply (id, loadedValue (key, table.settings[(std::size_t) id]));
        if (marks != nullptr)
            marks->clear (id);
    }
    return key.state;
}

// The save rule for a writer's table; valueOf (id) gives the value as held, stored as its
// number text. Marks of what was written are cleared; when the write fails (the key file cannot
// be read, the lock is held too long) nothing is written and every mark stays, so the next save
// writes it. A reader's table writes nothing and returns false.
template <std::size_t N, typename ValueOf>
bool saveSettings (const SettingsTable<N>& table, ChangeMarks<N>& marks, ValueOf&& valueOf)
{
    if (! table.writes)
        return false;

    // Nothing changed and nothing missing: no write, so no wait for another process's lock.
    if (! marks.any())
    {
        const auto key = platform::WindowsRegistry::getValues (table.keyPath);
        bool complete = key.state == platform::WindowsRegistry::KeyValues::State::present;
        for (std::size_t i = 0; i < N && complete; ++i)
            complete = key.find (table.settings[i].valueName) != nullptr;
        if (complete)
            return true;
    }

    std::array<bool, N> taken {};
    std::vector<platform::WindowsRegistry::ValueWrite> writes;
    writes.reserve (N);
    for (const int id : table.saveOrder)
    {
        const auto i = (std::size_t) id;
        taken[i] = marks.take (id);
        writes.push_back ({ table.settings[i].valueName, numberText (valueOf (id)), ! taken[i] });
    }

    if (platform::WindowsRegistry::setValues (table.keyPath, writes))
        return true;

    for (std::size_t i = 0; i < N; ++i)
        if (taken[i])
            marks.mark ((int) i);
    return false;
}

// One value by itself: the stored value of a setting parsed as the load rule parses it (its
// default text when missing), without the range check.
template <std::size_t N>
float readSetting (const SettingsTable<N>& table, int id)
{
    const auto& setting = table.settings[(std::size_t) id];
    return platform::WindowsRegistry::getValue (valuePath (table.keyPath, setting), setting.defaultText).getFloatValue();
}

// One value by itself, as its number text; false when it was not written.
template <std::size_t N>
bool writeSetting (const SettingsTable<N>& table, int id, float value)
{
    return table.writes
        && platform::WindowsRegistry::setValue (valuePath (table.keyPath, table.settings[(std::size_t) id]), numberText (value));
}
} // namespace veld::kit
