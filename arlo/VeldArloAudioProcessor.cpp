#include "arlo/VeldArloAudioProcessor.h"

#include "arlo/VeldArloAudioProcessorEditor.h"
#include "kit/StateChunk.h"

#include <cmath>
#include <limits>
#include <mutex>

namespace veld::arlo
{
namespace
{
const char* const stateTag = "VELDARLOsettings";

bool isUsableRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0;
}

// A non-finite sample is metered as silence, so one bad sample cannot poison the filter
// recursions for good; absurdly loud ones are limited (+120 dBFS is far off any scale) so that
// no intermediate value overflows. The audio itself passes untouched.
inline float meterInput (float x)
{
    constexpr float limit = 1.0e6f;

    if (std::abs (x) <= limit)
        return x;

    return std::isfinite (x) ? std::copysign (limit, x) : 0.0f;
}

// One ballistic step: the rise filter runs while the drive is above the needle, the fall filter
// otherwise, and the pair shares one state so the coefficients switch from sample to sample.
inline float runNeedle (double drive, float needle, kit::CBiquad& rise, kit::CBiquad& fall)
{
    const bool rising = drive > needle;
    auto& used = rising ? rise : fall;
    auto& other = rising ? fall : rise;

    const double level = used.processSampleDF1 (drive);

    other.x1 = used.x1;
    other.x2 = used.x2;
    other.y0 = used.y0;
    other.y1 = used.y1;
    other.y2 = used.y2;

    return (float) level;
}

// Counts consecutive samples at or above the threshold; a count that reached the over count
// stays until the editor clears it.
inline void countOver (double& counter, float level, double threshold, double overCountSamples)
{
    if (level >= threshold)
        counter += 1.0;
    else if (counter < overCountSamples)
        counter = 0.0;
}

inline void holdPeak (float needle, float& peak, float& counter, float holdSamples, double decay)
{
    if (needle >= peak)
    {
        peak = needle;
        counter = 0.0f;
    }

    if (counter >= holdSamples)
        peak = (float) (peak + (0.0 - peak) * decay);

    counter += 1.0f;
}

double overThreshold (double step, double signalGain)
{
    if (step < 0.25)
        return 2.51188643150958; // 8 dB above the reference level
    if (step < 0.5)
        return 0.7071 * signalGain; // -3 dBFS
    if (step < 0.75)
        return 0.8912509381337456 * signalGain; // -1 dBFS
    return signalGain; // 0 dBFS
}

// A falling value glides from its block-start value towards the current one over the block.
// A fraction that is not a number (a zero-length block divides by zero in the editor) or a
// result that overflows shows the current value.
float interpolate (float current, float blockStart, float x)
{
    if (current > blockStart)
        return current;

    const float value = (1.0f - x) * blockStart + x * current;
    return std::isfinite (value) ? value : current;
}
} // namespace

VeldArloAudioProcessor::VeldArloAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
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

const juce::String VeldArloAudioProcessor::getName() const
{
    return "Veld Arlo";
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

    blockStartNeedleLeft = needleLeft;
    blockStartNeedleRight = needleRight;
    blockStartHoldLeft = peakHoldLeft;
    blockStartHoldRight = peakHoldRight;
    blockTime = juce::Time::getMillisecondCounter() * 0.001;
    blockDuration = (double) n / preparedRate;

    if (numIn <= 0 || n <= 0)
        return;

    // Settings and parameters are read once per block; a change lands at the next block.
    const bool midSide = lrmsParameter > 0.5f;
    const float midAttenuation = MeterSettings::midAttenuation;
    const float midGain = midAttenuation >= 0.6f ? 0.5f : (midAttenuation >= 0.3f ? 0.708f : 1.0f);
    const double typeGain = MeterSettings::meterType < 0.5f ? 1.114 : 1.096;
    const double signalGain = MeterSettings::signalGain;
    const double threshold = overThreshold (MeterSettings::overReferenceStep, signalGain);
    const double overCountSamples = MeterSettings::overCountSamples;

    const float* left = buffer.getReadPointer (0);
    const float* right = numIn >= 2 ? buffer.getReadPointer (1) : nullptr;

    for (int i = 0; i < n; ++i)
    {
        const auto xL = (float) inputFilterLeft->processSample (meterInput (left[i]));
        const auto xR = right != nullptr ? (float) inputFilterRight->processSample (meterInput (right[i])) : xL;
        meterSample (xL, xR, midSide, midGain, typeGain, signalGain, threshold, overCountSamples);
    }
}

void VeldArloAudioProcessor::meterSample (float xL, float xR, bool midSide, float midGain, double typeGain,
                                          double signalGain, double threshold, double overCountSamples)
{
    float u = xL;
    float v = xR;

    if (midSide)
    {
        u = (xL + xR) * midGain;
        v = xL - xR;
    }

    const float levelU = std::abs (u);
    const float levelV = std::abs (v);

    // Multiplied left to right in double.
    const double driveL = (double) levelU * 1.4142136 * typeGain * signalGain * 0.8 * 1.033;
    const double driveR = (double) levelV * 1.4142136 * typeGain * signalGain * 0.8 * 1.033;

    needleLeft = runNeedle (driveL, needleLeft, *riseFilterLeft, *fallFilterLeft);
    needleRight = runNeedle (driveR, needleRight, *riseFilterRight, *fallFilterRight);

    countOver (overCounterLeft, (float) (levelU * signalGain), threshold, overCountSamples);
    countOver (overCounterRight, (float) (levelV * signalGain), threshold, overCountSamples);

    holdPeak (needleLeft, peakHoldLeft, holdCounterLeft, holdSamples, holdDecay);
    holdPeak (needleRight, peakHoldRight, holdCounterRight, holdSamples, holdDecay);
}

bool VeldArloAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int in = layouts.getMainInputChannels();
    const int out = layouts.getMainOutputChannels();
    return (in == 2 && out == 2) || (in == 1 && out == 2) || (in == 1 && out == 1);
}

const juce::String VeldArloAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String VeldArloAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool VeldArloAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool VeldArloAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool VeldArloAudioProcessor::silenceInProducesSilenceOut() const { return false; }
double VeldArloAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VeldArloAudioProcessor::acceptsMidi() const { return false; }
bool VeldArloAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VeldArloAudioProcessor::createEditor()
{
    return new VeldArloAudioProcessorEditor (*this);
}

bool VeldArloAudioProcessor::hasEditor() const
{
    return true;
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
        {
            const float mode = holdMode;
            if (mode == 2.0f)
                return "On";
            return mode == 1.0f ? "Infinity" : "Off";
        }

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

    // 0 Off, 1 Infinity, 2 On; everything beyond behaves as Off, so the mode is limited before
    // it is narrowed to float.
    const double mode = std::trunc ((double) value * 2.0 + 0.5);
    holdMode = (float) juce::jlimit (-1.0, 3.0, mode);

    infiniteHoldLeft = -0.05;
    infiniteHoldRight = -0.05;
}

int VeldArloAudioProcessor::getNumPrograms() { return 0; }
int VeldArloAudioProcessor::getCurrentProgram() { return 0; }
void VeldArloAudioProcessor::setCurrentProgram (int) {}
const juce::String VeldArloAudioProcessor::getProgramName (int) { return {}; }
void VeldArloAudioProcessor::changeProgramName (int, const juce::String&) {}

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
    // Two hosts threads constructing the first processors at once load the store only once.
    static std::mutex loadMutex;
    const std::lock_guard<std::mutex> lock (loadMutex);

    if (MeterSettings::loaded)
        return;

    MeterSettings::loaded = true;

    // One snapshot of the key, applied integration first: its re-tune runs before the loaded
    // meter type is in place; the next prepareToPlay applies the type. Applying leaves no
    // change marks: loaded values are what the store holds.
    kit::loadSettings (
        settingsTable, [this] (int settingIndex, float value) { setSetting (value, settingIndex); },
        &MeterSettings::changed);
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

    riseFilterLeft->setQ (b.riseQ);
    riseFilterLeft->setFrequency (b.riseFrequency);
    fallFilterLeft->setQ (b.fallQ);
    fallFilterLeft->setFrequency (b.fallFrequency);
    riseFilterRight->setQ (b.riseQ);
    riseFilterRight->setFrequency (b.riseFrequency);
    fallFilterRight->setQ (b.fallQ);
    fallFilterRight->setFrequency (b.fallFrequency);
}

float VeldArloAudioProcessor::needleDisplayLeft (float x)
{
    displayNeedleLeft = interpolate (needleLeft, blockStartNeedleLeft, x);
    return displayNeedleLeft;
}

float VeldArloAudioProcessor::needleDisplayRight (float x)
{
    displayNeedleRight = interpolate (needleRight, blockStartNeedleRight, x);
    return displayNeedleRight;
}

float VeldArloAudioProcessor::holdDisplayLeft (float x)
{
    displayHoldLeft = interpolate (peakHoldLeft, blockStartHoldLeft, x);

    if (holdMode == 1.0f)
    {
        if (displayHoldLeft > infiniteHoldLeft)
            infiniteHoldLeft = (double) displayHoldLeft;
        else
            displayHoldLeft = (float) infiniteHoldLeft;
    }

    return displayHoldLeft;
}

float VeldArloAudioProcessor::holdDisplayRight (float x)
{
    displayHoldRight = interpolate (peakHoldRight, blockStartHoldRight, x);

    if (holdMode == 1.0f)
    {
        if (! (infiniteHoldRight > -0.05 && infiniteHoldRight < 3.0))
            infiniteHoldRight = -0.05;

        if (displayHoldRight > infiniteHoldRight)
            infiniteHoldRight = (double) displayHoldRight;
        else
            displayHoldRight = (float) infiniteHoldRight;
    }

    return displayHoldRight;
}

void VeldArloAudioProcessor::resetHold (float x)
{
    if (holdMode != 1.0f)
        return;

    if (infiniteHoldRight != -0.05)
        infiniteHoldRight = (double) needleDisplayRight (x);

    if (infiniteHoldLeft != -0.05)
        infiniteHoldLeft = (double) needleDisplayLeft (x);

    holdCounterLeft = 0.0f;
    holdCounterRight = 0.0f;
    peakHoldLeft = (float) infiniteHoldLeft;
    peakHoldRight = (float) infiniteHoldRight;
}
} // namespace veld::arlo
