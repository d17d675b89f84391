#include "arlom/VeldArloMAudioProcessor.h"

#include "arlom/VeldArloMAudioProcessorEditor.h"
#include "kit/StateChunk.h"

#include <array>
#include <cmath>
#include <limits>

namespace veld::arlom
{
namespace
{
const char* const stateTag = "VELDARLOMsettings";

bool isUsableRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0;
}

// A non-finite sample is metered as silence, so one bad sample cannot poison the filter
// recursions; absurdly loud ones are limited (+120 dBFS is far off any scale) so that no
// intermediate value overflows. The audio itself passes untouched.
inline float meterInput (float x)
{
    constexpr float limit = 1.0e6f;

    if (std::abs (x) <= limit)
        return x;

    return std::isfinite (x) ? std::copysign (limit, x) : 0.0f;
}

double overThresholdFor (double step, double signalGain)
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
float interpolate (float current, float blockStart, float f)
{
    if (current > blockStart)
        return current;

    const float value = (1.0f - f) * blockStart + f * current;
    return std::isfinite (value) ? value : current;
}

} // namespace

// The settings as one block meters with them: read once per block, so a change lands at the
// next block.
VeldArloMAudioProcessor::BlockSettings VeldArloMAudioProcessor::BlockSettings::read()
{
    BlockSettings s;
    s.typeGain = MeterSettings::meterType < 0.5f ? 1.114 : 1.096;
    s.signalGain = MeterSettings::signalGain;
    s.overThreshold = overThresholdFor (MeterSettings::overReferenceStep, s.signalGain);
    s.overCountSamples = MeterSettings::overCountSamples;
    return s;
}

namespace
{
bool isFiniteState (const kit::CBiquad& filter)
{
    return std::isfinite (filter.x1) && std::isfinite (filter.x2) && std::isfinite (filter.y0)
        && std::isfinite (filter.y1) && std::isfinite (filter.y2);
}
} // namespace

VeldArloMAudioProcessor::VeldArloMAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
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

const juce::String VeldArloMAudioProcessor::getName() const
{
    return "Veld ArloM";
}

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

    if (numIn >= 2)
        meterTwoInputs (buffer.getReadPointer (0), buffer.getReadPointer (1), n);
    else
        meterOneInput (buffer.getReadPointer (0), n);

    resetStateThatIsNotFinite();
}

void VeldArloMAudioProcessor::meterOneInput (const float* in, int n)
{
    const auto settings = BlockSettings::read();

    for (int i = 0; i < n; ++i)
    {
        const auto a = (float) inputFilterLeft->processSample (meterInput (in[i]));
        meterSample (std::abs (a), settings);
    }
}

void VeldArloMAudioProcessor::meterTwoInputs (const float* left, const float* right, int n)
{
    const auto settings = BlockSettings::read();

    for (int i = 0; i < n; ++i)
    {
        const auto a = (float) inputFilterLeft->processSample (meterInput (left[i]));
        const auto b = (float) inputFilterRight->processSample (meterInput (right[i]));
        // The sum in single precision, the halving in double.
        const auto m = (float) ((double) (std::abs (a) + std::abs (b)) * 0.5);
        meterSample (m, settings);
    }
}

void VeldArloMAudioProcessor::meterSample (float m, const BlockSettings& s)
{
    const double signalGain = s.signalGain;
    // Drive, multiplied left to right in double.
    const double drive = (double) m * 1.4142136 * s.typeGain * signalGain * 0.8 * 1.033;

    // The rise filter runs while the drive is above the needle, the fall filter otherwise; the
    // pair shares one state, so the coefficients switch from sample to sample.
    const bool rising = drive > needleLeft;
    auto& used = rising ? *riseFilterLeft : *fallFilterLeft;
    auto& other = rising ? *fallFilterLeft : *riseFilterLeft;
    needleLeft = (float) used.processSampleDF1 (drive);
    other.x1 = used.x1;
    other.x2 = used.x2;
    other.y0 = used.y0;
    other.y1 = used.y1;
    other.y2 = used.y2;

    // Over: consecutive samples at or above the threshold; a count that reached the over count
    // stays until the editor clears it.
    const auto level = (float) ((double) m * signalGain);
    if (level >= s.overThreshold)
        overCounterLeft += 1.0;
    else if (overCounterLeft < s.overCountSamples)
        overCounterLeft = 0.0;

    // Peak hold.
    if (needleLeft >= peakHoldLeft)
    {
        peakHoldLeft = needleLeft;
        holdCounterLeft = 0.0f;
    }
    if (holdCounterLeft >= holdSamples)
        peakHoldLeft = (float) ((double) peakHoldLeft + (0.0 - (double) peakHoldLeft) * (double) holdDecay);
    holdCounterLeft += 1.0f;
}

void VeldArloMAudioProcessor::resetStateThatIsNotFinite()
{
    if (! (isFiniteState (*riseFilterLeft) && isFiniteState (*fallFilterLeft) && std::isfinite (needleLeft)))
    {
        riseFilterLeft->reset();
        fallFilterLeft->reset();
        needleLeft = 0.0f;
    }

    for (auto* filter : { inputFilterLeft.get(), inputFilterRight.get() })
        if (! isFiniteState (*filter))
            filter->reset();

    if (! (std::isfinite (peakHoldLeft) && std::isfinite (holdCounterLeft)))
    {
        peakHoldLeft = 0.0f;
        holdCounterLeft = 0.0f;
    }
}

bool VeldArloMAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int in = layouts.getMainInputChannels();
    const int out = layouts.getMainOutputChannels();
    return (in == 2 && out == 2) || (in == 1 && out == 1) || (in == 1 && out == 2);
}

const juce::String VeldArloMAudioProcessor::getInputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

const juce::String VeldArloMAudioProcessor::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

bool VeldArloMAudioProcessor::isInputChannelStereoPair (int) const { return true; }
bool VeldArloMAudioProcessor::isOutputChannelStereoPair (int) const { return true; }
bool VeldArloMAudioProcessor::silenceInProducesSilenceOut() const { return false; }
double VeldArloMAudioProcessor::getTailLengthSeconds() const { return 0.0; }
bool VeldArloMAudioProcessor::acceptsMidi() const { return false; }
bool VeldArloMAudioProcessor::producesMidi() const { return false; }

juce::AudioProcessorEditor* VeldArloMAudioProcessor::createEditor()
{
    return new VeldArloMAudioProcessorEditor (*this);
}

bool VeldArloMAudioProcessor::hasEditor() const
{
    return true;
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
    if (parameterIndex != 0)
        return " ";

    const float mode = holdMode;
    if (mode == 2.0f)
        return "On";
    return mode == 1.0f ? "Infinity" : "Off";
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

    // 0 Off, 1 Infinity, 2 On; everything beyond behaves as Off, so the mode is limited before
    // it is narrowed to float. v x 2 in single precision, the addition in double.
    const double mode = juce::jlimit (-1.0, 3.0, std::trunc ((double) (value * 2.0f) + 0.5));
    holdMode = (float) mode;

    // A value that keeps Infinity keeps its maximum (the editor re-sends the selector's value
    // after every change on the meter face).
    if (mode != 1.0)
        infiniteHoldLeft = -0.05;
}

int VeldArloMAudioProcessor::getNumPrograms() { return 0; }
int VeldArloMAudioProcessor::getCurrentProgram() { return 0; }
void VeldArloMAudioProcessor::setCurrentProgram (int) {}
const juce::String VeldArloMAudioProcessor::getProgramName (int) { return {}; }
void VeldArloMAudioProcessor::changeProgramName (int, const juce::String&) {}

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
    displayNeedleLeft = interpolate (needleLeft, blockStartNeedleLeft, f);
    return displayNeedleLeft;
}

float VeldArloMAudioProcessor::holdDisplayLeft (float f)
{
    displayHoldLeft = interpolate (peakHoldLeft, blockStartHoldLeft, f);

    if (holdMode == 1.0f)
    {
        if (infiniteHoldLeft < (double) displayHoldLeft)
            infiniteHoldLeft = (double) displayHoldLeft;
        else
            displayHoldLeft = (float) infiniteHoldLeft;
    }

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
