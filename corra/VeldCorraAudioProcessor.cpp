#include "corra/VeldCorraAudioProcessor.h"

#include "corra/VeldCorraAudioProcessorEditor.h"
#include "kit/StateChunk.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace veld::corra
{
namespace
{
const char* const stateTag = "VELDCORRAsettings";

bool isUsableRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0;
}

// 0 Off, 1 Infinity, 2 On from a hold value; limited before it is narrowed, so any finite value
// has a defined mode (everything beyond behaves as Off).
float holdModeOf (float value)
{
    return (float) juce::jlimit (-1.0, 3.0, std::trunc ((double) value * 2.0 + 0.5));
}

// A non-finite sample is metered as silence, so one bad sample cannot poison the high-pass for
// good; absurdly loud ones are limited (+120 dBFS is far off any scale) so that no level step
// overflows. The audio itself passes untouched.
inline float meterInput (float x)
{
    constexpr float limit = 1.0e6f;

    if (std::abs (x) <= limit)
        return x;

    return std::isfinite (x) ? std::copysign (limit, x) : 0.0f;
}

double overThreshold (double step, double signalGain)
{
    if (step < 0.25)
        return 2.5556419010641385; // 8.15 dB above the reference level (the level carries signalGain)
    if (step < 0.5)
        return signalGain * 0.7071; // -3 dBFS
    if (step < 0.75)
        return signalGain * 0.8912509381337456; // -1 dBFS
    return signalGain; // 0 dBFS
}

// Counts consecutive samples at or above the threshold; a count that reached the over count
// stays (and goes on counting) until the editor clears it.
inline void countOver (double& counter, float level, double threshold, double overCountSamples)
{
    if ((double) level >= threshold)
        counter += 1.0;
    else if (counter < overCountSamples)
        counter = 0.0;
}

// Double precision throughout; the flush sends values below about 1e-30 to 0.
inline double flushed (double x)
{
    return (x + 1e-14) - 1e-14;
}

inline void runNeedle (double& needle, float level, const PpmCoefficients& c)
{
    const double d = (double) level;
    needle += (d - needle) * (d > needle ? c.attack : c.release);
    needle = flushed (needle);
}

// The hold rises with the needle, holds for holdSamples after its last rise, then falls with the
// return coefficient. The counter stops at its maximum, so a long silence never overflows it.
inline void holdPeak (double needle, double& hold, std::int32_t& counter, const PpmCoefficients& c)
{
    if (needle > hold)
    {
        hold = needle;
        counter = 0;
    }

    if ((double) counter >= c.holdSamples)
        hold += (0.0 - hold) * c.release;

    if (counter < std::numeric_limits<std::int32_t>::max())
        ++counter;
}

// A falling value glides from its block-start value towards the current one: the first product
// in single precision, the second in double, the sum rounded to float. A result that is not
// finite shows the current value.
float interpolate (double current, float blockStart, float f)
{
    if (current > (double) blockStart)
        return (float) current;

    const auto value = (float) ((double) ((1.0f - f) * blockStart) + (double) f * current);
    return std::isfinite (value) ? value : (float) current;
}

float holdDisplay (double peak, float blockStart, float f, float mode, double& kept)
{
    float shown = interpolate (peak, blockStart, f);

    if (mode == 1.0f)
    {
        if ((double) shown > kept)
            kept = (double) shown;
        else
            shown = (float) kept;
    }

    return shown;
}

void resetIfNotFinite (double& value)
{
    if (! std::isfinite (value))
        value = 0.0;
}

void resetIfNotFinite (kit::CBiquad& filter)
{
    if (! (std::isfinite (filter.x1) && std::isfinite (filter.x2) && std::isfinite (filter.y0)
           && std::isfinite (filter.y1) && std::isfinite (filter.y2)))
        filter.reset();
}
} // namespace

PpmCoefficients PpmCoefficients::derive (double integrationMs, double returnTimeMs, double holdTimeMs, double rate)
{
    PpmCoefficients c;
    c.attack = integrationMs > 0.05 ? 1.0 - std::pow (0.01, 1.0 / (integrationMs * rate * 0.001)) : 1.0;
    c.release = 1.0 - std::pow (0.0625, 1.0 / (returnTimeMs * rate * 0.001));
    c.holdSamples = holdTimeMs * 0.001 * rate;
    return c;
}

VeldCorraAudioProcessor::VeldCorraAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    inputFilterLeft = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);
    inputFilterRight = std::make_unique<kit::CBiquad> (44100.0, 1, 4.0, 0.5, 0.0);

    loadSettings();
    updateCoefficients();
}

VeldCorraAudioProcessor::~VeldCorraAudioProcessor()
{
    // Only what this process's user changed, and what the store lacks: a closing instance never
    // reverts what another process saved meanwhile.
    saveSettings();
}

const juce::String VeldCorraAudioProcessor::getName() const
{
    return "Veld Corra";
}

void VeldCorraAudioProcessor::prepareToPlay (double sampleRate, int)
{
    // The AAX wrapper may call this on the audio thread while it holds the (re-entrant) lock.
    const juce::ScopedLock lock (getCallbackLock());

    // A rate of 0, below 0 or not finite would make every coefficient NaN: keep the last usable one.
    if (isUsableRate (sampleRate))
        currentSampleRate = sampleRate;

    inputFilterLeft->setSampleRate (currentSampleRate);
    inputFilterRight->setSampleRate (currentSampleRate);
    updateCoefficients();
}

void VeldCorraAudioProcessor::releaseResources()
{
    const juce::ScopedLock lock (getCallbackLock());

    needleLeft = needleRight = 0.0;
    peakHoldLeft = peakHoldRight = 0.0;
    overCounterLeft = overCounterRight = 0.0;

    for (auto* filter : { inputFilterLeft.get(), inputFilterRight.get() })
    {
        filter->reset();
        filter->calcCoefficients();
    }
}

void VeldCorraAudioProcessor::updateCoefficients()
{
    coefficientsGeneration = MeterSettings::generation.load (std::memory_order_acquire);
    coefficientsInUse = PpmCoefficients::derive (MeterSettings::integrationMs, MeterSettings::returnTimeMs,
                                                 MeterSettings::holdTimeMs, currentSampleRate);
}

void VeldCorraAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numIn = juce::jmin (getTotalNumInputChannels(), numChannels);
    const int numOut = juce::jmin (getTotalNumOutputChannels(), numChannels);

    // Audio: inputs pass unchanged; one input feeds both outputs; further outputs are silent.
    if (numIn >= 2)
    {
        for (int ch = numIn; ch < numOut; ++ch)
            buffer.clear (ch, 0, n);
    }
    else if (numIn == 1)
    {
        if (numOut >= 2 && n > 0)
            buffer.copyFrom (1, 0, buffer, 0, 0, n);

        for (int ch = 2; ch < numOut; ++ch)
            buffer.clear (ch, 0, n);
    }
    else
    {
        return; // no input: the buffer stays as it came and nothing is metered
    }

    if (MeterSettings::generation.load (std::memory_order_acquire) != coefficientsGeneration)
        updateCoefficients();
    applyRequestedHoldReset();

    blockTime = juce::Time::getMillisecondCounter() * 0.001;
    blockDuration = (double) ((float) n / (float) currentSampleRate);
    blockStartNeedleLeft = (float) needleLeft;
    blockStartNeedleRight = (float) needleRight;
    blockStartHoldLeft = (float) peakHoldLeft;
    blockStartHoldRight = (float) peakHoldRight;

    // Settings and parameters are read once per block; a change lands at the next block.
    const bool midSide = lrmsParameter > 0.5;
    const float midGain = MeterSettings::midGain (MeterSettings::midAttenuation);
    const double signalGain = MeterSettings::signalGain;
    const double threshold = overThreshold (MeterSettings::overReferenceStep, signalGain);
    const double overCountSamples = MeterSettings::overCountSamples;
    const auto c = coefficientsInUse;

    const float* left = buffer.getReadPointer (0);
    const float* right = numIn >= 2 ? buffer.getReadPointer (1) : nullptr;

    for (int i = 0; i < n; ++i)
    {
        const auto l = (float) inputFilterLeft->processSample (meterInput (left[i]));
        const auto r = right != nullptr ? (float) inputFilterRight->processSample (meterInput (right[i])) : l;

        float a = l, b = r;
        if (midSide)
        {
            a = (l + r) * midGain;
            b = l - r;
        }

        const auto levelL = (float) ((double) std::abs (a) * signalGain);
        const auto levelR = (float) ((double) std::abs (b) * signalGain);

        countOver (overCounterLeft, levelL, threshold, overCountSamples);
        countOver (overCounterRight, levelR, threshold, overCountSamples);

        runNeedle (needleLeft, levelL, c);
        runNeedle (needleRight, levelR, c);

        holdPeak (needleLeft, peakHoldLeft, holdCounterLeft, c);
        holdPeak (needleRight, peakHoldRight, holdCounterRight, c);
        peakHoldLeft = flushed (peakHoldLeft);
        peakHoldRight = flushed (peakHoldRight);
    }

    // Nothing that is not a number outlives its block.
    for (double* v : { &needleLeft, &needleRight, &peakHoldLeft, &peakHoldRight, &overCounterLeft, &overCounterRight })
        resetIfNotFinite (*v);
    resetIfNotFinite (*inputFilterLeft);
    resetIfNotFinite (*inputFilterRight);
}

bool VeldCorraAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int in = layouts.getMainInputChannels();
    const int out = layouts.getMainOutputChannels();
    return (in == 2 && out == 2) || (in == 1 && out == 1) || (in == 1 && out == 2);
}

const juce::String VeldCorraAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String VeldCorraAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool VeldCorraAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool VeldCorraAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
double VeldCorraAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VeldCorraAudioProcessor::acceptsMidi() const { return false; }
bool VeldCorraAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VeldCorraAudioProcessor::createEditor()
{
    return new VeldCorraAudioProcessorEditor (*this);
}

bool VeldCorraAudioProcessor::hasEditor() const
{
    return true;
}

int VeldCorraAudioProcessor::getNumParameters()
{
    return 2;
}

const juce::String VeldCorraAudioProcessor::getParameterName (int parameterIndex)
{
    switch (parameterIndex)
    {
        case parameter::hold: return "Hold";
        case parameter::lrms: return " LR/MS ";
        default: return {};
    }
}

float VeldCorraAudioProcessor::getParameter (int parameterIndex)
{
    switch (parameterIndex)
    {
        case parameter::hold: return holdParameter;
        case parameter::lrms: return (float) lrmsParameter;
        default: return 0.0f;
    }
}

const juce::String VeldCorraAudioProcessor::getParameterText (int parameterIndex)
{
    switch (parameterIndex)
    {
        case parameter::hold:
        {
            const float mode = holdMode;
            if (mode == 2.0f)
                return "On";
            return mode == 1.0f ? "Infinity" : "Off";
        }

        case parameter::lrms:
            return lrmsMode >= 0.5 ? " MS " : " LR ";

        default:
            return {};
    }
}

void VeldCorraAudioProcessor::setParameter (int parameterIndex, float newValue)
{
    // Values are kept unclamped; only a value that is not a number at all is refused.
    if (! std::isfinite (newValue))
        return;

    if (parameterIndex == parameter::hold)
    {
        applyHoldParameter (newValue);
    }
    else if (parameterIndex == parameter::lrms)
    {
        lrmsParameter = (double) newValue;
        lrmsMode = juce::jlimit (-1.0, 2.0, std::trunc ((double) newValue + 0.5));
    }
}

void VeldCorraAudioProcessor::applyHoldParameter (float value)
{
    holdParameter = value;
    holdMode = holdModeOf (value);

    // Every value but Infinity restarts the holds from the needles, on the audio thread.
    if (holdMode != 1.0f)
        holdResetRequested.store (true, std::memory_order_release);
}

void VeldCorraAudioProcessor::applyRequestedHoldReset()
{
    if (holdResetRequested.exchange (false, std::memory_order_acquire))
        resetHold();
}

int VeldCorraAudioProcessor::getNumPrograms() { return 0; }
int VeldCorraAudioProcessor::getCurrentProgram() { return 0; }
void VeldCorraAudioProcessor::setCurrentProgram (int) {}
const juce::String VeldCorraAudioProcessor::getProgramName (int) { return {}; }
void VeldCorraAudioProcessor::changeProgramName (int, const juce::String&) {}

void VeldCorraAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    kit::writeStateChunk (stateTag, { { "hold", holdParameter }, { "LRMS", (float) lrmsParameter } }, destData);
}

void VeldCorraAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    std::array<kit::StateValue, 2> values { { { "hold" }, { "LRMS" } } };

    if (! kit::readStateChunk (data, sizeInBytes, stateTag, values))
        return;

    // Restored values take effect as host changes would, so modes and texts agree with them.
    if (const auto hold = values[0].value)
        setParameter (parameter::hold, *hold);

    if (const auto lrms = values[1].value)
        setParameter (parameter::lrms, *lrms);
}

void VeldCorraAudioProcessor::setSetting (float first, float second, int settingIndex)
{
    MeterSettings::set (settingIndex, settingIndex == setting::midAttenuation ? first : second);
}

juce::String VeldCorraAudioProcessor::getSettingText (int textIndex) const
{
    return MeterSettings::getText (textIndex);
}

void VeldCorraAudioProcessor::loadSettings()
{
    // Two host threads constructing the first processors at once load the store only once.
    static std::mutex loadMutex;
    const std::lock_guard<std::mutex> lock (loadMutex);

    if (MeterSettings::loaded)
        return;

    MeterSettings::loaded = true;

    // One snapshot of the key; applying leaves no change marks: loaded values are what the
    // store holds.
    kit::loadSettings (
        settingsTable, [this] (int settingIndex, float value) { setSetting (value, value, settingIndex); },
        &MeterSettings::changed);
}

float VeldCorraAudioProcessor::needleDisplayLeft (float f)
{
    displayNeedleLeft = interpolate (needleLeft, blockStartNeedleLeft, f);
    return displayNeedleLeft;
}

float VeldCorraAudioProcessor::needleDisplayRight (float f)
{
    displayNeedleRight = interpolate (needleRight, blockStartNeedleRight, f);
    return displayNeedleRight;
}

float VeldCorraAudioProcessor::holdDisplayLeft (float f)
{
    displayHoldLeft = holdDisplay (peakHoldLeft, blockStartHoldLeft, f, holdMode, infiniteHoldLeft);
    return displayHoldLeft;
}

float VeldCorraAudioProcessor::holdDisplayRight (float f)
{
    displayHoldRight = holdDisplay (peakHoldRight, blockStartHoldRight, f, holdMode, infiniteHoldRight);
    return displayHoldRight;
}

void VeldCorraAudioProcessor::resetHold()
{
    holdCounterLeft = 0;
    holdCounterRight = 0;
    peakHoldLeft = infiniteHoldLeft = needleLeft;
    peakHoldRight = infiniteHoldRight = needleRight;

    // The same tick's display then starts from the reset value, not from the old peak.
    blockStartHoldLeft = (float) needleLeft;
    blockStartHoldRight = (float) needleRight;
}
} // namespace veld::corra
