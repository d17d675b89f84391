#include "arlom/VeldArloMAudioProcessor.h"

#include "arlom/VeldArloMAudioProcessorEditor.h"
#include "kit/MeterSteps.h"
#include "kit/StateChunk.h"
#include "kit/VuKernel.h"

#include <array>
#include <cmath>
#include <limits>

namespace veld::arlom
{
namespace
{
const char* const stateTag = "VELDARLOMsettings";
} // namespace

VeldArloMAudioProcessor::VeldArloMAudioProcessor() : kit::MeterProcessorBase ("Veld ArloM")
{
    overCounterLeft = 0.0;

    riseFilterLeft = std::make_unique<kit::CBiquad> (44100.0, 8, 1.5003750937734435, 0.53, 0.0);
    fallFilterLeft = std::make_unique<kit::CBiquad> (44100.0, 8, 1.5003750937734435, 0.53, 0.0);
    inputFilterLeft = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);
    inputFilterRight = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);

    // Every construction reads what Veld Arlo has saved. No audio runs yet: the pair is tuned
    // here, with the type just read; prepareToPlay tunes it again at the host's rate.
    tunedGeneration = MeterSettings::ballisticsGeneration.load (std::memory_order_acquire);
    loadMeterSettings();
    tuneBallistics();

    holdParameter = 0.0f;
    holdMode = 0.0f;
    needleLeft = 0.0f;
    peakHoldLeft = 0.0f;
    holdCounterLeft = 0.0f;
    infiniteHoldLeft = 0.0;

    // Until the host prepares: the hold as at the filters' rate.
    prepareHold (preparedRate);
}

VeldArloMAudioProcessor::~VeldArloMAudioProcessor() = default;

void VeldArloMAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The AAX wrapper may call this on the audio thread while it holds the (re-entrant) lock.
    const juce::ScopedLock lock (getCallbackLock());

    // A rate of 0, below 0 or not finite would make every filter NaN: keep the last usable one.
    if (isUsableRate (sampleRate))
        preparedRate = sampleRate;

    riseFilterLeft->setSampleRate (preparedRate);
    fallFilterLeft->setSampleRate (preparedRate);
    tunedGeneration = MeterSettings::ballisticsGeneration.load (std::memory_order_acquire);
    tuneBallistics();
    inputFilterLeft->setSampleRate (preparedRate);
    inputFilterRight->setSampleRate (preparedRate);

    prepareHold (preparedRate);
}

void VeldArloMAudioProcessor::prepareHold (double rate)
{
    const double clampedRate = juce::jlimit (22050.0, 192000.0, rate);

    const double samples = (double) MeterSettings::holdTimeMs * 0.001 * rate;
    holdSamples = (float) juce::jlimit (0.0, (double) std::numeric_limits<float>::max(), samples);

    // Once the hold time has run out the hold falls by 24.08 dB in one integration time.
    const double decay = 1.0 - std::pow (0.0625, 1.0 / ((double) MeterSettings::integrationMs * clampedRate * 0.001));
    holdDecay = std::isfinite (decay) ? (float) decay : 0.0f;
}

void VeldArloMAudioProcessor::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());

    for (auto* filter : { riseFilterLeft.get(), fallFilterLeft.get(), inputFilterLeft.get(), inputFilterRight.get() })
    {
        filter->reset();
        filter->calcCoefficients();
    }

    needleLeft = 0.0f;
    peakHoldLeft = 0.0f;
    holdCounterLeft = 0.0f;
    overCounterLeft = 0.0;
}

void VeldArloMAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();
    const int numIn = passAudioThrough (buffer);

    // New ballistics, wherever they were read, are tuned here on this instance's own audio
    // thread, so no sample ever meets half-written coefficients.
    if (const auto generation = MeterSettings::ballisticsGeneration.load (std::memory_order_acquire);
        generation != tunedGeneration)
    {
        tunedGeneration = generation;
        tuneBallistics();
    }

    blockStartNeedleLeft = needleLeft;
    blockStartHoldLeft = peakHoldLeft;
    blockDuration = (double) n / preparedRate;
    blockTime = juce::Time::getMillisecondCounter() * 0.001;

    if (numIn <= 0 || n <= 0)
        return;

    // Settings are read once per block; a change lands at the next block.
    kit::VuBlock block;
    block.typeGain = MeterSettings::meterType < 0.5f ? 1.114 : 1.096;
    block.signalGain = MeterSettings::signalGain;
    block.overThreshold = kit::overThreshold (MeterSettings::overReferenceStep, block.signalGain, kit::vuOverAboveReference);
    block.overCountSamples = MeterSettings::overCountSamples;
    block.holdSamples = holdSamples;
    block.holdDecay = (double) holdDecay;

    // The mean of the first two rectified high-passed inputs, or the one input; a third is not metered.
    const kit::VuChannel channel { needleLeft, peakHoldLeft, holdCounterLeft, overCounterLeft,
                                   *inputFilterLeft, *riseFilterLeft, *fallFilterLeft };
    kit::runVuMono (block, channel, *inputFilterRight, buffer.getReadPointer (0),
                    numIn >= 2 ? buffer.getReadPointer (1) : nullptr, n, meterPath);
}

juce::AudioProcessorEditor* VeldArloMAudioProcessor::createEditor()
{
    return new VeldArloMAudioProcessorEditor (*this);
}

int VeldArloMAudioProcessor::getNumParameters()
{
    return 1;
}

const juce::String VeldArloMAudioProcessor::getParameterName (int parameterIndex)
{
    return parameterIndex == 0 ? "Hold" : " ";
}

float VeldArloMAudioProcessor::getParameter (int parameterIndex)
{
    return parameterIndex == 0 ? (float) holdParameter : 0.0f;
}

const juce::String VeldArloMAudioProcessor::getParameterText (int parameterIndex)
{
    return parameterIndex == 0 ? kit::holdModeText (holdMode) : " ";
}

void VeldArloMAudioProcessor::setParameter (int parameterIndex, float newValue)
{
    // Values are kept unclamped; only a value that is not a number at all is refused.
    if (parameterIndex == 0 && std::isfinite (newValue))
        applyHoldParameter (newValue);
}

void VeldArloMAudioProcessor::applyHoldParameter (float value)
{
    holdParameter = value;
    const float mode = kit::holdModeOf (value);
    holdMode = mode;

    // A value that keeps Infinity keeps its maximum (the editor re-sends the selector's value
    // after every change on the meter face).
    if (mode != 1.0f)
        infiniteHoldLeft = -0.05;
}

void VeldArloMAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    kit::writeStateChunk (stateTag, { { "hold", holdParameter } }, destData);
}

void VeldArloMAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    std::array<kit::StateValue, 1> values { { { "hold" } } };

    if (kit::readStateChunk (data, sizeInBytes, stateTag, values))
        if (const auto hold = values[0].value)
            applyHoldParameter (*hold);
}

void VeldArloMAudioProcessor::setSetting (float value, int id)
{
    MeterSettings::set (id, value);
}

float VeldArloMAudioProcessor::getSetting (int id) const
{
    return MeterSettings::get (id);
}

bool VeldArloMAudioProcessor::loadSettings()
{
    loadMeterSettings();
    return true;
}

void VeldArloMAudioProcessor::updateBallistics()
{
    const juce::ScopedLock lock (getCallbackLock());
    tunedGeneration = MeterSettings::ballisticsGeneration.load (std::memory_order_acquire);
    tuneBallistics();
}

void VeldArloMAudioProcessor::tuneBallistics()
{
    const double t = MeterSettings::integrationMs;

    if (! (std::isfinite (t) && t > 0.0))
        return;

    const auto b = veld::arlo::derive::ballistics (MeterSettings::meterType, t);
    riseFilterLeft->setQ (b.riseQ);
    riseFilterLeft->setFrequency (b.riseFrequency);
    fallFilterLeft->setQ (b.fallQ);
    fallFilterLeft->setFrequency (b.fallFrequency);
}

float VeldArloMAudioProcessor::needleDisplayLeft (float f)
{
    displayNeedleLeft = kit::interpolate (needleLeft, blockStartNeedleLeft, f);
    return displayNeedleLeft;
}

float VeldArloMAudioProcessor::holdDisplayLeft (float f)
{
    displayHoldLeft = kit::interpolate (peakHoldLeft, blockStartHoldLeft, f);

    if (holdMode == 1.0f)
        displayHoldLeft = kit::keepHighestHold (displayHoldLeft, infiniteHoldLeft);

    return displayHoldLeft;
}

void VeldArloMAudioProcessor::resetHold (float f)
{
    if (holdMode != 1.0f || ! std::isfinite (f))
        return;

    if (infiniteHoldLeft != -0.05)
        infiniteHoldLeft = (double) needleDisplayLeft (f);

    holdCounterLeft = 0.0f;
    peakHoldLeft = (float) infiniteHoldLeft;
    // The hold display of this tick blends from the block-start hold: it starts at the reset
    // value too, so the kept maximum is the needle, not a mix of the old peak and the needle.
    blockStartHoldLeft = peakHoldLeft;
}
} // namespace veld::arlom
