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
    if (! std::isfinite (value) || ! isId (id))
        return;

    const float x = juce::jlimit (0.0f, 1.0f, value);
    bool timeChanged = false;

    switch (id)
    {
        case setting::reference:
        {
            reference = (double) x;
            const double gain = corra::referenceGainFor (x);
            if (gain != referenceGain)
            {
                referenceGain = gain;
                signalGain = 1.0 / gain;
            }
            break;
        }

        case setting::integration:
            integration = corra::quantisedTimeFor (x);
            integrationMs = corra::integrationMsFor (x);
            timeChanged = true;
            break;

        case setting::holdTime:
            holdTime = corra::quantisedTimeFor (x);
            holdTimeMs = corra::holdOrReturnMsFor (x);
            timeChanged = true;
            break;

        case setting::returnTime:
            returnTime = corra::quantisedTimeFor (x);
            returnTimeMs = corra::holdOrReturnMsFor (x);
            timeChanged = true;
            break;

        case setting::overCount:
            overCount = x;
            overCountSamples = corra::overCountSamplesFor (x);
            break;

        case setting::overReference:
            overReference = x;
            overReferenceStep = corra::overReferenceStepFor (x);
            break;

        default:
            break;
    }

    // After the times: a processor that sees the generation move re-derives from them.
    if (timeChanged)
        generation.fetch_add (1, std::memory_order_release);
}

float MeterSettings::get (int id)
{
    switch (id)
    {
        case setting::reference:     return (float) reference;
        case setting::integration:   return (float) integration;
        case setting::holdTime:      return (float) holdTime;
        case setting::returnTime:    return (float) returnTime;
        case setting::overCount:     return overCount;
        case setting::overReference: return overReference;
        default:                     return 0.0f;
    }
}

void MeterSettings::resetForTesting()
{
    reference = 0.0;
    referenceGain = 0.0;
    signalGain = 0.0;
    integration = 0.0;
    integrationMs = 0.0;
    holdTime = 0.0;
    holdTimeMs = 0.0;
    returnTime = 0.0;
    returnTimeMs = 0.0;
    overCount = 0.0f;
    overCountSamples = 0.0;
    overReference = 0.0f;
    overReferenceStep = 0.0;
    generation.fetch_add (1, std::memory_order_release);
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
