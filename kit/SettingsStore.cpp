#include "kit/SettingsStore.h"

namespace veld::kit
{
juce::String valuePath (const char* keyPath, const SettingSpec& spec)
{
    return juce::String (keyPath) + "\\" + spec.valueName;
}

float loadedValue (const platform::WindowsRegistry::KeyValues& key, const SettingSpec& spec)
{
    const auto* stored = key.find (spec.valueName);
    const float value = (stored != nullptr ? *stored : juce::String (spec.defaultText)).getFloatValue();
    return value >= 0.0f && value <= 1.0f ? value : spec.fallback; // NaN fails both tests
}
} // namespace veld::kit
