#pragma once

#include "arlo/MeterSettings.h"
#include "kit/Relaxed.h"
#include "kit/CBiquad.h"
#include "kit/ProcessorBase.h"
#include "kit/VuKernel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace veld::arlo
{
// The stereo VU meter's processor: passes the audio through and drives two VU needles (left and
// right, or mid and side), each with a peak hold and an over counter.
//
// The meter state below is the editor's interface: the audio thread writes it under the
// framework's callback lock, the editor reads it (and clears over counters, resets holds) while
// holding the same lock. The host parameters are written from any thread without a lock.
class VeldArloAudioProcessor : public kit::MeterProcessorBase
{
public:
    VeldArloAudioProcessor();
    ~VeldArloAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    // The two host parameters: 0 " LR/MS ", 1 "Hold". Values are kept as the host sends them.
    // (The wrappers' length-limited forms of the name and text calls forward to these.)
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName (int parameterIndex) override;
    float getParameter (int parameterIndex) override;
    const juce::String getParameterText (int parameterIndex) override;
    void setParameter (int parameterIndex, float newValue) override;

    // The parameters as one "VELDARLOsettings" element with "hold" and "LRMS".
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Process-wide settings (see MeterSettings): setSetting takes the setting index 0..7,
    // getSetting and getSettingText the text index 3..10. A new integration time re-tunes this
    // processor's needles.
    void setSetting (float value, int settingIndex);
    float getSetting (int textIndex) const;
    juce::String getSettingText (int textIndex) const;

    // Loads the settings from the store, once per process; later calls do nothing.
    void loadSettings();

    // Re-tunes the rise and fall filters from the meter type and the integration time. Takes the
    // callback lock, so a block never runs with half-written coefficients.
    void updateBallistics();

    // Display values for the editor, x being the time since the last block started divided by
    // its duration. A falling needle or hold glides from its block-start value towards the
    // current one; a rising one shows at once.
    float needleDisplayLeft (float x);
    float needleDisplayRight (float x);
    float holdDisplayLeft (float x);
    float holdDisplayRight (float x);

    // A click on a meter: in hold mode Infinity the held maximum restarts from the needle (the
    // block-start holds with it, so the display shows the new maximum at once).
    void resetHold (float x);

    // Meter state.
    float needleLeft = 0.0f, needleRight = 0.0f;
    float blockStartNeedleLeft = 0.0f, blockStartNeedleRight = 0.0f;
    float displayNeedleLeft = 0.0f, displayNeedleRight = 0.0f;
    float peakHoldLeft = 0.0f, peakHoldRight = 0.0f;
    float holdCounterLeft = 0.0f, holdCounterRight = 0.0f;
    float blockStartHoldLeft = 0.0f, blockStartHoldRight = 0.0f;
    float displayHoldLeft = 0.0f, displayHoldRight = 0.0f;
    Relaxed<double> infiniteHoldLeft { 0.0 }, infiniteHoldRight { 0.0 }; // -0.05 marks a reset hold
    double holdDecay = 0.0;
    Relaxed<float> holdParameter { 0.0f };
    Relaxed<float> holdMode { 0.0f }; // 0 Off, 1 Infinity, 2 On
    double overCounterLeft = 0.0, overCounterRight = 0.0;
    double blockDuration = 0.0; // seconds
    double blockTime = 0.0;     // seconds, from the framework's millisecond counter

    std::unique_ptr<kit::CBiquad> riseFilterLeft, fallFilterLeft, riseFilterRight, fallFilterRight;
    std::unique_ptr<kit::CBiquad> inputFilterLeft, inputFilterRight;

    Relaxed<float> lrmsParameter { 0.0f };
    float holdSamples = 0.0f;
    float appliedMeterType = 0.0f; // the meter type the editor last applied to the ballistics

    // Which copy of the meter loop processBlock runs; tests and benchmarks force one.
    kit::KernelPath meterPath = kit::KernelPath::automatic;

private:
    // One needle's fields: left (first input or mid) or right (second input or side).
    struct Side
    {
        float& needle;
        float& blockStartNeedle;
        float& displayNeedle;
        float& peakHold;
        float& holdCounter;
        float& blockStartHold;
        float& displayHold;
        Relaxed<double>& infiniteHold;
        double& overCounter;
        kit::CBiquad& input;
        kit::CBiquad& rise;
        kit::CBiquad& fall;
        bool isRight;

        kit::VuChannel meter() const { return { needle, peakHold, holdCounter, overCounter, input, rise, fall }; }
    };

    Side left();
    Side right();

    float needleDisplay (const Side& side, float x);
    float holdDisplay (const Side& side, float x);
    void resetHold (const Side& side, float x);

    void tuneBallistics();
    void applyHoldParameter (float value);

    double preparedRate = 44100.0; // the last usable rate the host gave

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeldArloAudioProcessor)
};
} // namespace veld::arlo
