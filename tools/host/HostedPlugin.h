#pragma once

// One plug-in file loaded by the host tool, whatever its format: what the host was told about
// it, its parameters, its audio path, bypass and state.

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>
#include <vector>

namespace veld::host
{
struct ParameterView
{
    juce::String id, name, text;
    float value = 0.0f;
    juce::String traits; // how the format declares it, when it says more than the value
};

class HostedPlugin
{
public:
    virtual ~HostedPlugin() = default;

    virtual juce::String formatName() const = 0;

    // What the host learnt about the plug-in, as ordered (key, value) lines.
    virtual std::vector<std::pair<juce::String, juce::String>> describe() = 0;

    virtual int numParameters() = 0;
    virtual ParameterView parameter (int index) = 0;
    virtual bool setParameter (int index, float value) = 0;

    // The channel configuration audio runs with; false when the plug-in refuses it.
    virtual bool setLayout (int inputs, int outputs) = 0;
    virtual int numInputs() const = 0;
    virtual int numOutputs() const = 0;

    virtual void prepare (double sampleRate, int blockSize) = 0;
    // The buffer holds max (inputs, outputs) channels and is processed in place.
    virtual void process (juce::AudioBuffer<float>& buffer) = 0;
    virtual void setBypassed (bool) = 0;

    // The plug-in's own state chunk (the same bytes in both formats).
    virtual juce::MemoryBlock getState() = 0;
    virtual bool setState (const juce::MemoryBlock&) = 0;

    // The framework processor behind the plug-in, where the format gives one: the place to ask
    // for an editor window. Null for the AAX stand-in, whose interface has no editor yet.
    virtual juce::AudioProcessor* processor() { return nullptr; }
};

// Opens a VST2 file (.so) through the framework's VST hosting, an AAX stand-in file (.aaxplugin)
// through our loader. Null with a reason in `error` for a missing, foreign or broken file.
std::unique_ptr<HostedPlugin> openPlugin (const juce::File& file, juce::String& error);

std::unique_ptr<HostedPlugin> openVst2Plugin (const juce::File& file, juce::String& error);
std::unique_ptr<HostedPlugin> openAaxStandInPlugin (const juce::File& file, juce::String& error);
} // namespace veld::host
