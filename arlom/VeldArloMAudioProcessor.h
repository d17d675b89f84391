#pragma once

#include "arlom/MeterSettings.h"
#include "kit/CBiquad.h"
#include "kit/MeterLanes.h"
#include "kit/ProcessorBase.h"
#include "kit/Relaxed.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <memory>

namespace veld::arlom
{
// The mono VU meter's processor: passes the audio through and drives one VU needle, with a peak
// hold and an over counter, from one meter signal: the mean of the first two inputs, each
// high-passed and rectified, or the one input. The settings are Veld Arlo's, read from its store
// key at every construction and whenever the editor asks; this product never writes them.
//
// The meter state below is the editor's interface: the audio thread writes it under the
// framework's callback lock, the editor reads it (and clears the over counter, resets the hold)
// while holding the same lock. The host parameter is written from any thread without a lock.
class VeldArloMAudioProcessor : public kit::MeterProcessorBase
{
public:
    VeldArloMAudioProcessor();
    ~VeldArloMAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    // The one host parameter: 0 "Hold" (0 Off, 0.5 Infinity, 1 On). Values are kept as the host
    // sends them; a value that is not finite is ignored. Any other index: " ", 0, nothing.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName (int parameterIndex) override;
    float getParameter (int parameterIndex) override;
    const juce::String getParameterText (int parameterIndex) override;
    void setParameter (int parameterIndex, float newValue) override;

    // The parameter as one "VELDARLOMsettings" element with "hold". A restored hold takes effect
    // as a host change would (mode, text and the kept Infinity maximum follow it).
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Process-wide settings by this product's ids 0..6 (see MeterSettings). A new meter type or
    // integration time retunes every instance's needle at the start of its next block.
    void setSetting (float value, int id);
    float getSetting (int id) const;

    // Reads Veld Arlo's saved settings again (one snapshot, no lock of this processor held, the
    // store never written); every instance's audio thread picks up new ballistics at its next
    // block. Returns true. Host threads and the message thread, never the audio thread.
    bool loadSettings();

    // Retunes this processor's rise and fall filters from the meter type and the integration
    // time. Takes the callback lock, so a block never runs with half-written coefficients.
    void updateBallistics();

    // Display values for the editor, f being the fraction of the last block's duration passed
    // since it started (0 or more). A falling needle or hold glides from its block-start value
    // towards the current one; a rising one shows at once. A fraction or result that is not
    // finite shows the current value.
    float needleDisplayLeft (float f);
    float holdDisplayLeft (float f);

    // A click on the meter: in hold mode Infinity the kept maximum restarts from the needle.
    // A fraction that is not finite is ignored.
    void resetHold (float f);

    // Meter state.
    float needleLeft = 0.0f;
    float blockStartNeedleLeft = 0.0f;
    float displayNeedleLeft = 0.0f;
    float peakHoldLeft = 0.0f;
    float holdCounterLeft = 0.0f;
    float blockStartHoldLeft = 0.0f;
    float displayHoldLeft = 0.0f;
    Relaxed<double> infiniteHoldLeft { 0.0 }; // -0.05 marks a reset hold
    float holdDecay = 0.0f;
    float holdSamples = 0.0f;
    Relaxed<float> holdParameter { 0.0f };
    Relaxed<float> holdMode { 0.0f }; // 0 Off, 1 Infinity, 2 On
    double overCounterLeft = 0.0;
    double blockDuration = 1.0; // seconds; positive before the first block, so the needle rests
    double blockTime = 0.0;     // seconds, from the framework's millisecond counter

    std::unique_ptr<kit::CBiquad> riseFilterLeft, fallFilterLeft;
    std::unique_ptr<kit::CBiquad> inputFilterLeft, inputFilterRight;

    // Which copy of the meter loop processBlock runs; tests and benchmarks force one.
    kit::KernelPath meterPath = kit::KernelPath::automatic;

private:
    void tuneBallistics();
    void applyHoldParameter (float value);
    void prepareHold (double rate);

    double preparedRate = 44100.0; // the last usable rate the host gave
    std::uint32_t tunedGeneration = 0; // audio thread (and prepare/release under the lock)

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeldArloMAudioProcessor)
};
} // namespace veld::arlom
