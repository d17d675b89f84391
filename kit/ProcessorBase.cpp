/*
 * Gives every meter processor of the family its common behaviour: the bus layouts it accepts,
 * one-based channel names, an empty program list, and the audio a block passes through.
 * passAudioThrough leaves the inputs in place, copies a lone input onto the second output and
 * clears any further outputs; bypassed blocks do nothing but call it.
 * handleVstManufacturerSpecific answers only the family's own vendor request, by writing this
 * processor's address through the given pointer. Two free helpers turn the "Hold" parameter's
 * value into a mode and that mode into its display text.
 */
#include "kit/ProcessorBase.h"

#include <cmath>

namespace veld::kit
{
MeterProcessorBase::MeterProcessorBase (const char* pluginName)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      name (pluginName)
{
}

const juce::String MeterProcessorBase::getName() const
{
    return name;
}

bool MeterProcessorBase::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const int in = layouts.getMainInputChannels();
    const int out = layouts.getMainOutputChannels();
    // Stereo in with mono out is rejected, so an accepted layout never has fewer outputs than
    // inputs.
    return (in == 2 && out == 2) || (in == 1 && out == 1) || (in == 1 && out == 2);
}

const juce::String MeterProcessorBase::getInputChannelName (int channelIndex) const
{
    // Indices are zero-based and names one-based: channel 0 is "1".
    return juce::String (channelIndex + 1);
}

const juce::String MeterProcessorBase::getOutputChannelName (int channelIndex) const
{
    return juce::String (channelIndex + 1);
}

juce::pointer_sized_int MeterProcessorBase::handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value,
                                                                           void* ptr, float)
{
    // Any other request, or a null pointer, returns 0 and writes nothing.
    if (! isProcessorRequest (index, value) || ptr == nullptr)
        return 0;

    *static_cast<juce::AudioProcessor**> (ptr) = this;
    return 1;
}

bool MeterProcessorBase::isInputChannelStereoPair (int) const { return true; }
bool MeterProcessorBase::isOutputChannelStereoPair (int) const { return true; }
bool MeterProcessorBase::silenceInProducesSilenceOut() const { return false; }
double MeterProcessorBase::getTailLengthSeconds() const { return 0.0; }
bool MeterProcessorBase::acceptsMidi() const { return false; }
bool MeterProcessorBase::producesMidi() const { return false; }
bool MeterProcessorBase::hasEditor() const { return true; }

void MeterProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    passAudioThrough (buffer);
}

int MeterProcessorBase::getNumPrograms() { return 0; }
int MeterProcessorBase::getCurrentProgram() { return 0; }
void MeterProcessorBase::setCurrentProgram (int) {}
const juce::String MeterProcessorBase::getProgramName (int) { return {}; }
void MeterProcessorBase::changeProgramName (int, const juce::String&) {}

int MeterProcessorBase::passAudioThrough (juce::AudioBuffer<float>& buffer) const
{
    const int n = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    // Both counts are capped at the buffer's channel count, so no channel past the buffer's end is
    // ever touched.
    const int numIn = juce::jmin (getTotalNumInputChannels(), numChannels);
    const int numOut = juce::jmin (getTotalNumOutputChannels(), numChannels);

    // The inputs already hold the audio in place; only outputs past them are cleared, so 2 in and
    // 2 out clears nothing.
    if (numIn >= 2)
    {
        for (int ch = numIn; ch < numOut; ++ch)
            buffer.clear (ch, 0, n);
    }
    else if (numIn == 1)
    {
        // The check on n skips the copy for an empty block.
        if (numOut >= 2 && n > 0)
            buffer.copyFrom (1, 0, buffer, 0, 0, n);

        for (int ch = 2; ch < numOut; ++ch)
            buffer.clear (ch, 0, n);
    }

    // 0 when the buffer holds no input channel; nothing is cleared then.
    return numIn;
}

bool MeterProcessorBase::isUsableRate (double rate) noexcept
{
    return std::isfinite (rate) && rate > 0.0;
}

float holdModeOf (float value) noexcept
{
    // For example, 0.5 gives trunc (1.5) = 1, Infinity; 0.74 gives trunc (1.98) = 1; 1.0 gives 2,
    // On; -3 gives trunc (-5.5) = -5, limited to -1.
    return (float) juce::jlimit (-1.0, 3.0, std::trunc ((double) value * 2.0 + 0.5));
}

const char* holdModeText (float mode) noexcept
{
    // Modes are whole numbers, so exact float comparison is enough.
    if (mode == 2.0f)
        return "On";
    return mode == 1.0f ? "Infinity" : "Off";
}
} // namespace veld::kit
