/*
 * Maps this product's setting ids onto Veld Arlo's indices to store and read shared values, and
 * moves the ballistics generation when a store changes the A/B type or the integration time.
 * Loading and single reads go through the read-only settings table.
 */
#include "arlom/MeterSettings.h"

#include "kit/SettingsLoad.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace veld::arlom
{
namespace
{
bool isId (int id)
{
    return id >= 0 && id < setting::count;
}

// What the ballistic filters are tuned from: type A or B, and the time constant.
struct BallisticsInputs
{
    bool typeA;
    double integrationMs;
    bool operator!= (const BallisticsInputs& other) const
    {
        return typeA != other.typeA || integrationMs != other.integrationMs;
    }
};

BallisticsInputs ballisticsInputs()
{
    return { MeterSettings::meterType < 0.5f, MeterSettings::integrationMs };
}
} // namespace

void MeterSettings::set (int id, float value)
{
    if (! std::isfinite (value) || ! isId (id))
        return;

    // Taken before the store so a change of type A/B or integration time can be detected; for
    // example, meter type 0.3 to 0.4 stays type A and moves nothing.
    const auto before = ballisticsInputs();

    storeShared (arloSettingOf[(std::size_t) id], juce::jlimit (0.0f, 1.0f, value));

    if (ballisticsInputs() != before)
        ballisticsGeneration.fetch_add (1, std::memory_order_release);
}

float MeterSettings::get (int id)
{
    return isId (id) ? sharedValue (arloSettingOf[(std::size_t) id]) : 0.0f;
}

void MeterSettings::resetForTesting()
{
    clearShared();
    ballisticsGeneration.fetch_add (1, std::memory_order_release);
}

float readRegistrySetting (int id)
{
    return kit::readStoredSetting (settingsTable, id);
}

void loadMeterSettings()
{
    kit::loadEverySnapshot<MeterSettings> (settingsTable);
}
} // namespace veld::arlom
