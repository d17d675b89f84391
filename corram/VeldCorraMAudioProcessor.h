#pragma once

#include "corram/MeterSettings.h"
#include "kit/CBiquad.h"
#include "kit/PpmKernel.h"
#include "kit/ProcessorBase.h"
#include "kit/Relaxed.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace veld::corram
{
// The mono PPM meter's processor: passes the audio through and drives one PPM needle, with a peak
// hold and an over counter, from input channel 0 alone (with two or more inputs the others pass
// unmetered), with Veld Corra's one-pole attack and return ballistics: a signal on channel 0 reads
// sample for sample as Veld Corra's left needle in L/R mode. The settings are Veld Corra's, read
// from its store key at every construction and whenever the editor asks; this product never
// writes them.
//
// The meter state below is the editor's interface: the audio thread writes it under the
// framework's callback lock, the editor reads it (and clears the over counter, resets the hold)
// while holding the same lock. The host parameter is written from any thread without a lock; a
// hold reset it asks for is handed to the audio thread (applied at the next block start, or by
// the editor's next tick under the lock), so it never races a running block.
class VeldCorraMAudioProcessor : public kit::MeterProcessorBase
{
public:
    VeldCorraMAudioProcessor();
    ~VeldCorraMAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    // The one host parameter: 0 "Hold" (0 Off, 0.5 Infinity, 1 On). Finite values are kept as the
    // host sends them; a value that is not finite is ignored. Any other index: "", 0, nothing.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName (int parameterIndex) override;
    float getParameter (int parameterIndex) override;
    const juce::String getParameterText (int parameterIndex) override;
    void setParameter (int parameterIndex, float newValue) override;

    // The parameter as one "VELDCORRAMsettings" element with "hold". A restored hold takes effect
    // as a host change would (mode, text and hold reset follow it).
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Process-wide settings by this product's ids 0..5 (see MeterSettings). A new time reaches
    // every processor's coefficients at its next block start, each at its own rate.
    void setSetting (float value, int id);
    float getSetting (int id) const;

    // Reads Veld Corra's saved settings again (one snapshot, no lock of this processor held, the
    // store never written). Returns true. Host threads and the message thread, never the audio
    // thread.
    bool loadSettings();

    // Display values for the editor, f being the time since the last block started divided by
    // its duration (0 or more). A falling value glides from its block-start value towards the
    // current one (and past it when f exceeds 1); a rising one shows at once. In hold mode
    // Infinity the hold shows the highest value shown since the last reset.
    float needleDisplayLeft (float f);
    float holdDisplayLeft (float f);

    // The hold restarts from the needle: counter 0, hold, kept maximum and block-start hold the
    // needle. Under the callback lock (editor) or on the audio thread.
    void resetHold();

    // Applies a hold reset that setParameter asked for, if any. Under the callback lock.
    void applyRequestedHoldReset();

    // The coefficients this processor meters with, derived from the shared times at its own
    // rate: at construction, by prepare, and at block start after a time changed.
    const kit::PpmCoefficients& coefficients() const noexcept { return coefficientsInUse; }

    // Host parameter.
    Relaxed<float> holdParameter { 0.0f };
    Relaxed<float> holdMode { 0.0f }; // 0 Off, 1 Infinity, 2 On; beyond: treated as Off

    // Meter state.
    double needleLeft = 0.0;                 // 1.0 = the reference level
    double peakHoldLeft = 0.0;
    std::int32_t holdCounterLeft = 0;        // stops at its maximum
    double overCounterLeft = 0.0;
    double infiniteHoldLeft = 0.0;
    double currentSampleRate = 44100.0;      // the last usable rate the host gave
    float blockStartNeedleLeft = 0.0f;
    float blockStartHoldLeft = 0.0f;
    float displayNeedleLeft = 0.0f;
    float displayHoldLeft = 0.0f;
    double blockTime = 0.0;     // seconds, from the framework's millisecond counter
    double blockDuration = 0.0; // seconds
    // The 4 Hz high-pass of input channel 0. Channel 1's is made and prepared as the stereo
    // product's is but never runs: nothing metered comes from channel 1.
    std::unique_ptr<kit::CBiquad> inputFilterLeft, inputFilterRight;

    // Which copy of the kernel's loop meters the blocks; tests force each one.
    kit::KernelPath meterPath = kit::KernelPath::automatic;

private:
    void applyHoldParameter (float value);
    void updateCoefficients();

    kit::PpmCoefficients coefficientsInUse;
    std::uint32_t coefficientsGeneration = 0;
    std::atomic<bool> holdResetRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeldCorraMAudioProcessor)
};
} // namespace veld::corram
