#include "arlom/MeterSettings.h"

#include "kit/SettingsLoad.h"

#include <juce_core/juce_core.h>

#include <cmath>

namespace veld::arlom
{
namespace
{
namespace derive = veld::arlo::derive;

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

    const float x = juce::jlimit (0.0f, 1.0f, value);
    const auto before = ballisticsInputs();

    switch (id)
    {
        case setting::meterType:
            meterType = x;
            break;

        case setting::reference:
            reference = (double) x;
            signalGain = 1.0 / derive::referenceGain (x);
            break;

        case setting::integration:
            integration = (double) x;
            integrationMs = derive::integrationMs (x);
            break;

        case setting::backlight:
            backlight = (double) x;
            break;

        case setting::holdTime:
        {
            const float quantised = derive::quantisedHoldTime (x);
            holdTime = quantised;
            holdTimeMs = derive::holdTimeMs (quantised);
            break;
        }

        case setting::overCount:
            overCount = x;
            overCountSamples = derive::overCountSamples (x);
            break;

        case setting::overReference:
            overReference = x;
            overReferenceStep = derive::overReferenceStep (x);
            break;

        default:
            break;
    }

    if (ballisticsInputs() != before)
        ballisticsGeneration.fetch_add (1, std::memory_order_release);
}

float MeterSettings::get (int id)
{
    switch (id)
    {
        case setting::meterType:     return meterType;
        case setting::reference:     return (float) reference;
        case setting::integration:   return (float) integration;
        case setting::backlight:     return (float) backlight;
        case setting::holdTime:      return holdTime;
        case setting::overCount:     return overCount;
        case setting::overReference: return overReference;
        default:                     return 0.0f;
    }
}

void MeterSettings::resetForTesting()
{
    meterType = 0.0f;
    reference = 0.0;
    signalGain = 0.0;
    integration = 0.0;
    integrationMs = 0.0;
    backlight = 0.0;
    holdTime = 0.0f;
    holdTimeMs = 0.0;
    overCount = 0.0f;
    overCountSamples = 0.0;
    overReference = 0.0f;
    overReferenceStep = 0.0;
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
