/*
 * Wraps the process-wide store of the mono meter's normalised settings and loads them from Veld
 * Corra's table through the kit helpers.
 */
#include "corram/MeterSettings.h"

#include "kit/SettingsLoad.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace veld::corram
{
namespace
{
bool isId (int id)
{
    return id >= 0 && id < setting::count;
}
} // namespace

void MeterSettings::set (int id, float value)
{
    // NaN, infinity or an id outside 0..5 is dropped without a store; a finite value is limited
    // first, so 1.7 is stored as 1 and -0.2 as 0.
    if (std::isfinite (value) && isId (id))
        storeShared (id, juce::jlimit (0.0f, 1.0f, value));
}

float MeterSettings::get (int id)
{
    return sharedValue (id);
}

void MeterSettings::resetForTesting()
{
    clearShared();
}

float readRegistrySetting (int id)
{
    return kit::readStoredSetting (settingsTable, id);
}

void loadMeterSettings()
{
    kit::loadEverySnapshot<MeterSettings> (settingsTable);
}
} // namespace veld::corram
