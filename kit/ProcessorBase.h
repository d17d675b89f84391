#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace veld::kit
{
// What every meter of the family answers alike: a stereo main bus in and out, of which the
// configurations (in, out) (2, 2), (1, 1) and (1, 2) are accepted; channels named "1", "2", ...,
// all in stereo pairs; silence in need not give silence out; no tail, no MIDI, no programs; an
// editor. Each product adds its name (given here), its meter, parameters, state and editor.
class MeterProcessorBase : public juce::AudioProcessor, public juce::VSTCallbackHandler
{
public:
    // The VST2 layer of a plug-in file reaches the processor behind the framework's wrapper with a
    // vendor-specific call of this index and value: the wrapper hands it on, and the processor
    // writes its own address where the call's pointer points. The layer keeps hosts from sending it.
    static constexpr juce::int32 processorRequestIndex = 0x566C6450;          // 'VldP'
    static constexpr juce::pointer_sized_int processorRequestValue = 0x53656C66; // 'Self'

    static constexpr bool isProcessorRequest (juce::int32 index, juce::pointer_sized_int value) noexcept
    {
        return index == processorRequestIndex && value == processorRequestValue;
    }

    juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value,
                                                           void* ptr, float opt) override;

    const juce::String getName() const override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int index) const override;
    bool isOutputChannelStereoPair (int index) const override;
    bool silenceInProducesSilenceOut() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    bool hasEditor() const override;

    // A block while the host bypasses the plug-in (VST2 set-bypass, AAX "Master Bypass"): the audio
    // passes as an unbypassed block passes it (a single input on the first two outputs) and no
    // meter is fed. The framework's own would leave the second output of a mono-in/stereo-out
    // insert silent.
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

protected:
    // pluginName: a string literal, kept as given.
    explicit MeterProcessorBase (const char* pluginName);

    // The audio of a block: inputs pass unchanged; one input feeds the first two outputs; further
    // outputs are silent. Returns how many input channels the buffer holds (0: none to meter).
    // Audio thread; allocates nothing.
    int passAudioThrough (juce::AudioBuffer<float>& buffer) const;

    // A rate of 0, below 0 or not finite would make every filter and coefficient NaN.
    static bool isUsableRate (double rate) noexcept;

private:
    const char* const name;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterProcessorBase)
};

// The "Hold" parameter's mode from its value: 0 Off, 1 Infinity, 2 On, as trunc (v * 2 + 0.5) in
// double (v * 2 is exact in either precision). Limited to -1..3 before it is narrowed to float, so
// any finite value has a defined mode; everything beyond 0..2 behaves as Off.
float holdModeOf (float value) noexcept;

// The "Hold" parameter's text for a mode: "On", "Infinity", or "Off" for any other.
const char* holdModeText (float mode) noexcept;

// In hold mode Infinity a hold shows the highest value shown since its last reset: a shown value
// above the kept one (compared in double) is kept, else the kept one is shown. kept is read again
// for the value shown, as a plain or relaxed double.
template <typename Kept>
float keepHighestHold (float shown, Kept& kept)
{
    if ((double) shown > static_cast<double> (kept))
        kept = (double) shown;
    else
        shown = (float) static_cast<double> (kept);

    return shown;
}
} // namespace veld::kit
