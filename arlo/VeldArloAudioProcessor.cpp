#include "arlo/VeldArloAudioProcessor.h"

#include "arlo/VeldArloAudioProcessorEditor.h"
#include "kit/MeterSteps.h"
#include "kit/SettingsLoad.h"
#include "kit/StateChunk.h"

#include <cmath>
#include <limits>

namespace veld::arlo
{
namespace
{
const char* const stateTag = "VELDARLOsettings";
} // namespace

VeldArloAudioProcessor::VeldArloAudioProcessor() : kit::MeterProcessorBase ("Veld Arlo")
{
    riseFilterLeft = std::make_unique<kit::CBiquad> (44100.0, 8, 1.5003750937734435, 0.53, 0.0);
    riseFilterRight = std::make_unique<kit::CBiquad> (44100.0, 8, 1.5003750937734435, 0.53, 0.0);
    fallFilterLeft = std::make_unique<kit::CBiquad> (44100.0, 8, 1.5003750937734435, 0.53, 0.0);
    fallFilterRight = std::make_unique<kit::CBiquad> (44100.0, 8, 1.5003750937734435, 0.53, 0.0);
    inputFilterLeft = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);
    inputFilterRight = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);

    loadSettings();
}

VeldArloAudioProcessor::~VeldArloAudioProcessor()
{
    // Only what this process's user changed, and what the store lacks: a closing instance never
    // reverts what another process saved meanwhile.
    saveSettings();
}

void VeldArloAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The AAX wrapper may call this on the audio thread while it holds the (re-entrant) lock.
    const juce::ScopedLock lock (getCallbackLock());

    // A rate of 0, below 0 or not finite would make every filter NaN: keep the last usable one.
    if (isUsableRate (sampleRate))
        preparedRate = sampleRate;

    const double rate = preparedRate;
    const double clampedRate = juce::jlimit (22050.0, 192000.0, rate);

    riseFilterLeft->setSampleRate (rate);
    riseFilterRight->setSampleRate (rate);
    fallFilterLeft->setSampleRate (rate);
    fallFilterRight->setSampleRate (rate);
    tuneBallistics();
    inputFilterLeft->setSampleRate (rate);
    inputFilterRight->setSampleRate (rate);

    const double samples = MeterSettings::holdTimeMs * 0.001 * rate;
    holdSamples = (float) juce::jmin (samples, (double) std::numeric_limits<float>::max());

    // Once the hold time has run out the hold falls by 24.08 dB in one integration time.
    holdDecay = 1.0 - std::pow (0.0625, 1.0 / (MeterSettings::integrationMs * clampedRate * 0.001));
}

void VeldArloAudioProcessor::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());

    for (auto* filter : { riseFilterLeft.get(), riseFilterRight.get(), fallFilterLeft.get(),
                          fallFilterRight.get(), inputFilterLeft.get(), inputFilterRight.get() })
    {
        filter->reset();
        filter->calcCoefficients();
    }

    needleLeft = needleRight = 0.0f;
    peakHoldLeft = peakHoldRight = 0.0f;
    holdCounterLeft = holdCounterRight = 0.0f;
    overCounterLeft = overCounterRight = 0.0;
}

void VeldArloAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    const int numIn = passAudioThrough (buffer);

    blockStartNeedleLeft = needleLeft;
    blockStartNeedleRight = needleRight;
    blockStartHoldLeft = peakHoldLeft;
    blockStartHoldRight = peakHoldRight;
    blockTime = juce::Time::getMillisecondCounter() * 0.001;
    blockDuration = (double) n / preparedRate;

    if (numIn <= 0 || n <= 0)
        return;

    // Settings and parameters are read once per block; a change lands at the next block.
    kit::VuBlock block;
    block.midSide = lrmsParameter > 0.5f;
    block.midGain = kit::midGain (MeterSettings::midAttenuation);
    block.typeGain = MeterSettings::meterType < 0.5f ? 1.114 : 1.096;
    block.signalGain = MeterSettings::signalGain;
    block.overThreshold = kit::overThreshold (MeterSettings::overReferenceStep, block.signalGain,
                                              kit::vuOverAboveReference);
    block.overCountSamples = MeterSettings::overCountSamples;
    block.holdSamples = holdSamples;
    block.holdDecay = holdDecay;

    // One input channel: only the left high-pass runs, and its result meters both needles.
    kit::runVuStereo (block, left().meter(), right().meter(), buffer.getReadPointer (0),
                      numIn >= 2 ? buffer.getReadPointer (1) : nullptr, n, meterPath);
}

juce::AudioProcessorEditor* VeldArloAudioProcessor::createEditor()
{
    return new VeldArloAudioProcessorEditor (*this);
}

int VeldArloAudioProcessor::getNumParameters()
{
    return 2;
}

const juce::String VeldArloAudioProcessor::getParameterName (int parameterIndex)
{
    switch (parameterIndex)
    {
        case 0:  return " LR/MS ";
        case 1:  return "Hold";
        default: return " ";
    }
}

float VeldArloAudioProcessor::getParameter (int parameterIndex)
{
    switch (parameterIndex)
    {
        case 0:  return lrmsParameter;
        case 1:  return holdParameter;
        default: return 0.0f;
    }
}

const juce::String VeldArloAudioProcessor::getParameterText (int parameterIndex)
{
    switch (parameterIndex)
    {
        case 0:
            return lrmsParameter >= 0.5f ? " MS " : " LR ";

        case 1:
            return kit::holdModeText (holdMode);

        default:
            return " ";
    }
}

void VeldArloAudioProcessor::setParameter (int parameterIndex, float newValue)
{
    // Values are kept unclamped; only a value that is not a number at all is refused.
    if (! std::isfinite (newValue))
        return;

    if (parameterIndex == 0)
        lrmsParameter = newValue;
    else if (parameterIndex == 1)
        applyHoldParameter (newValue);
}

void VeldArloAudioProcessor::applyHoldParameter (float value)
{
    holdParameter = value;
    holdMode = kit::holdModeOf (value);

    infiniteHoldLeft = -0.05;
    infiniteHoldRight = -0.05;
}

void VeldArloAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    kit::writeStateChunk (stateTag, { { "hold", holdParameter }, { "LRMS", lrmsParameter } }, destData);
}

void VeldArloAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    std::array<kit::StateValue, 2> values { { { "hold" }, { "LRMS" } } };

    if (! kit::readStateChunk (data, sizeInBytes, stateTag, values))
        return;

    // A restored hold value takes effect as a host change would, so mode and text agree with it.
    if (const auto hold = values[0].value)
        applyHoldParameter (*hold);

    if (const auto lrms = values[1].value)
        lrmsParameter = *lrms;
}

void VeldArloAudioProcessor::setSetting (float value, int settingIndex)
{
    MeterSettings::set (settingIndex, value);

    if (settingIndex == 3)
        updateBallistics();
}

float VeldArloAudioProcessor::getSetting (int textIndex) const
{
    return MeterSettings::get (textIndex);
}

juce::String VeldArloAudioProcessor::getSettingText (int textIndex) const
{
    return MeterSettings::getText (textIndex);
}

void VeldArloAudioProcessor::loadSettings()
{
    // One snapshot of the key, applied integration first: its re-tune runs before the loaded
    // meter type is in place; the next prepareToPlay applies the type.
    kit::loadOncePerProcess<MeterSettings> (
        settingsTable, [this] (int settingIndex, float value) { setSetting (value, settingIndex); });
}

void VeldArloAudioProcessor::updateBallistics()
{
    const juce::ScopedLock lock (getCallbackLock());
    tuneBallistics();
}

void VeldArloAudioProcessor::tuneBallistics()
{
    const double t = MeterSettings::integrationMs;

    if (! (std::isfinite (t) && t > 0.0))
        return;

    const auto b = derive::ballistics (MeterSettings::meterType, t);

    // Q before frequency; rise then fall, left then right.
    for (const Side& side : { left(), right() })
    {
        side.rise.setQ (b.riseQ);
        side.rise.setFrequency (b.riseFrequency);
        side.fall.setQ (b.fallQ);
        side.fall.setFrequency (b.fallFrequency);
    }
}

VeldArloAudioProcessor::Side VeldArloAudioProcessor::left()
{
    return { needleLeft, blockStartNeedleLeft, displayNeedleLeft, peakHoldLeft, holdCounterLeft,
             blockStartHoldLeft, displayHoldLeft, infiniteHoldLeft, overCounterLeft,
             *inputFilterLeft, *riseFilterLeft, *fallFilterLeft, false };
}

VeldArloAudioProcessor::Side VeldArloAudioProcessor::right()
{
    return { needleRight, blockStartNeedleRight, displayNeedleRight, peakHoldRight, holdCounterRight,
             blockStartHoldRight, displayHoldRight, infiniteHoldRight, overCounterRight,
             *inputFilterRight, *riseFilterRight, *fallFilterRight, true };
}

float VeldArloAudioProcessor::needleDisplay (const Side& side, float x)
{
    side.displayNeedle = kit::interpolate (side.needle, side.blockStartNeedle, x);
    return side.displayNeedle;
}

float VeldArloAudioProcessor::holdDisplay (const Side& side, float x)
{
    side.displayHold = kit::interpolate (side.peakHold, side.blockStartHold, x);

    if (holdMode == 1.0f)
    {
        // Deliberately the right side only: a right infinite hold outside (-0.05, 3), as after
        // an overload, restarts from the display hold; the left one keeps its maximum.
        if (side.isRight && ! (side.infiniteHold > -0.05 && side.infiniteHold < 3.0))
            side.infiniteHold = -0.05;

        side.displayHold = kit::keepHighestHold (side.displayHold, side.infiniteHold);
    }

    return side.displayHold;
}

void VeldArloAudioProcessor::resetHold (const Side& side, float x)
{
    // A hold that a parameter change reset (-0.05) stays reset.
    if (side.infiniteHold != -0.05)
        side.infiniteHold = (double) needleDisplay (side, x);

    side.holdCounter = 0.0f;
    side.peakHold = (float) side.infiniteHold;

    // The display blends from the block-start hold during this block: it restarts with the hold,
    // or the kept maximum would land between the old peak and the needle.
    side.blockStartHold = side.peakHold;
}

float VeldArloAudioProcessor::needleDisplayLeft (float x) { return needleDisplay (left(), x); }
float VeldArloAudioProcessor::needleDisplayRight (float x) { return needleDisplay (right(), x); }
float VeldArloAudioProcessor::holdDisplayLeft (float x) { return holdDisplay (left(), x); }
float VeldArloAudioProcessor::holdDisplayRight (float x) { return holdDisplay (right(), x); }

void VeldArloAudioProcessor::resetHold (float x)
{
    if (holdMode != 1.0f)
        return;

    resetHold (right(), x);
    resetHold (left(), x);
}
} // namespace veld::arlo
