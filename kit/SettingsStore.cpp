/*
 * Builds the full store path of one value, and applies the load rule's parse and range check to
 * one value taken from a key snapshot.
 */
#include "kit/SettingsStore.h"

namespace veld::kit
{
juce::String valuePath (const char* keyPath, const StoredSetting& setting)
{
    return juce::String (keyPath) + "\\" + setting.valueName;
}

float loadedValue (const platform::WindowsRegistry::KeyValues& key, const StoredSetting& setting)
{
    const auto* stored = key.find (setting.valueName);
    // A missing value parses its default text. A stored "abc" parses to 0, which is in range and
    // kept, while "1.5" takes the fallback.
    const float value = (stored != nullptr ? *stored : juce::String (setting.defaultText)).getFloatValue();
    return value >= 0.0f && value <= 1.0f ? value : setting.fallback; // NaN fails both tests
}
} // namespace veld::kit
