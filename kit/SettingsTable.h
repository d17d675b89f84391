#pragma once

#include <array>
#include <cstddef>

namespace veld::kit
{
// One stored setting of a product: its value name under the product's key, the text a missing
// value reads as, and the value that replaces a stored value not within 0..1.
struct StoredSetting
{
    const char* valueName;
    const char* defaultText;
    float fallback;
};

// A product's settings as the store knows them, by the product's own setting id 0..N-1.
// The writer of a key lists its settings in saveOrder (the order a new key takes them); a reader
// of another product's key (readerOf) has writes false and never writes.
template <std::size_t N>
struct SettingsTable
{
    static constexpr std::size_t size = N;

    const char* keyPath; // "HKEY_CURRENT_USER\\Software\\<maker>\\<key>"
    std::array<StoredSetting, N> settings;
    std::array<int, N> loadOrder; // ids, in the order they are applied
    std::array<int, N> saveOrder; // ids, in the order they are written
    bool writes = true;
};

// True when every id 0..N-1 occurs exactly once.
template <std::size_t N>
constexpr bool isOrderOfIds (const std::array<int, N>& order)
{
    for (std::size_t id = 0; id < N; ++id)
    {
        int seen = 0;
        for (const int x : order)
            if (x == (int) id)
                ++seen;
        if (seen != 1)
            return false;
    }
    return true;
}

constexpr bool sameText (const char* a, const char* b)
{
    while (*a != 0 && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// Complete orders, distinct non-empty value names, fallbacks within 0..1.
template <std::size_t N>
constexpr bool isValidTable (const SettingsTable<N>& table)
{
    for (std::size_t i = 0; i < N; ++i)
    {
        const auto& s = table.settings[i];
        if (s.valueName == nullptr || *s.valueName == 0 || s.defaultText == nullptr
            || ! (s.fallback >= 0.0f && s.fallback <= 1.0f))
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (sameText (s.valueName, table.settings[j].valueName))
                return false;
    }
    return table.keyPath != nullptr && isOrderOfIds (table.loadOrder) && (! table.writes || isOrderOfIds (table.saveOrder));
}

// The table of a product that reads some of another product's settings with ids of its own and
// never writes them: reader id i is the writer's id writerIds[i], with the writer's value name,
// default text and fallback; the load order is the writer's, without the settings left out.
template <std::size_t M, std::size_t N>
constexpr SettingsTable<M> readerOf (const SettingsTable<N>& writer, const std::array<int, M>& writerIds)
{
    SettingsTable<M> reader { writer.keyPath, {}, {}, {}, false };
    for (std::size_t i = 0; i < M; ++i)
    {
        reader.settings[i] = writer.settings[(std::size_t) writerIds[i]];
        reader.saveOrder[i] = -1;
    }

    std::size_t next = 0;
    for (const int writerId : writer.loadOrder)
        for (std::size_t i = 0; i < M; ++i)
            if (writerIds[i] == writerId && next < M)
                reader.loadOrder[next++] = (int) i;

    // An id left unplaced (a writer id named twice, or not the writer's) fails isValidTable.
    for (; next < M; ++next)
        reader.loadOrder[next] = -1;
    return reader;
}
} // namespace veld::kit
