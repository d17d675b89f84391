#pragma once

#include "corra/MeterSettings.h"
#include "kit/CBiquad.h"
#include "kit/PpmKernel.h"
#include "kit/ProcessorBase.h"
#include "kit/Relaxed.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>
#include <memory>

namespace veld::corra
{
// Host parameter indices: "Hold" first, then " LR/MS " (the other order from the stereo VU).
namespace parameter
{
constexpr int hold = 0, lrms = 1;
}

// The stereo PPM's processor: passes the audio through and drives two PPM needles (left and
// right, or mid and side) with one-pole attack and return ballistics, each with a peak hold and
// an over counter.
//
// The meter state below is the editor's interface: the audio thread writes it under the
// framework's callback lock, the editor reads it (and clears over counters, resets holds) while
// holding the same lock. The host parameters are written from any thread without a lock; a hold
// reset they ask for is handed to the audio thread (applied at the next block start, or by the
// editor's next tick under the lock), so it never races a running block.
class VeldCorraAudioProcessor : public kit::MeterProcessorBase
{
public:
    VeldCorraAudioProcessor();
    ~VeldCorraAudioProcessor() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;
    using juce::AudioProcessor::processBlock;

    juce::AudioProcessorEditor* createEditor() override;

    // The two host parameters: 0 "Hold", 1 " LR/MS ". Finite values are kept as the host sends
    // them; a value that is not finite is ignored.
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName (int parameterIndex) override;
    float getParameter (int parameterIndex) override;
    const juce::String getParameterText (int parameterIndex) override;
    void setParameter (int parameterIndex, float newValue) override;

    // The parameters as one "VELDCORRAsettings" element with "hold" and "LRMS"; restored values
    // take effect as host changes would.
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Process-wide settings (see MeterSettings): setting index 0..6; index 6 takes `first`,
    // every other index `second` (callers pass the same value twice). A new time reaches every
    // processor's coefficients at its next block start, each at its own rate.
    void setSetting (float first, float second, int settingIndex);
    // The display text of text index 3..6; empty otherwise.
    juce::String getSettingText (int textIndex) const;

    // Loads the settings from the store, once per process; later calls do nothing.
    void loadSettings();

    // Display values for the editor, f being the time since the last block started divided by
    // its duration (0 or more). A falling value glides from its block-start value towards the
    // current one (and past it when f exceeds 1); a rising one shows at once. In hold mode
    // Infinity the hold shows the highest value shown since the last reset.
    float needleDisplayLeft (float f);
    float needleDisplayRight (float f);
    float holdDisplayLeft (float f);
    float holdDisplayRight (float f);

    // Both holds restart from their needles: counters 0, hold, kept maximum and block-start hold
    // the needle. Under the callback lock (editor) or on the audio thread.
    void resetHold();

    // Applies a hold reset that setParameter asked for, if any. Under the callback lock.
    void applyRequestedHoldReset();

    // The coefficients this processor meters with, derived from the shared times at its own
    // rate: by prepare, and at block start after a time changed.
    const kit::PpmCoefficients& coefficients() const noexcept { return coefficientsInUse; }

    // Host parameters.
    Relaxed<double> lrmsParameter { 0.0 }; // mid/side when above 0.5
    Relaxed<double> lrmsMode { 0.0 };      // 1 mid/side, 0 left/right (the text)
    Relaxed<float> holdParameter { 0.0f };
    Relaxed<float> holdMode { 0.0f };      // 0 Off, 1 Infinity, 2 On; beyond: treated as Off

    // Meter state.
    double needleLeft = 0.0, needleRight = 0.0;       // 1.0 = the reference level
    double peakHoldLeft = 0.0, peakHoldRight = 0.0;
    std::int32_t holdCounterLeft = 0, holdCounterRight = 0; // stops at its maximum
    double overCounterLeft = 0.0, overCounterRight = 0.0;
    double infiniteHoldLeft = -0.05, infiniteHoldRight = -0.05;
    double currentSampleRate = 44100.0;               // the last usable rate the host gave
    float blockStartNeedleLeft = 0.0f, blockStartNeedleRight = 0.0f;
    float blockStartHoldLeft = 0.0f, blockStartHoldRight = 0.0f;
    float displayNeedleLeft = 0.0f, displayNeedleRight = 0.0f;
    float displayHoldLeft = 0.0f, displayHoldRight = 0.0f;
    std::unique_ptr<kit::CBiquad> inputFilterLeft, inputFilterRight;
    double blockTime = 0.0;     // seconds, from the framework's millisecond counter
    double blockDuration = 0.0; // seconds

    // Which copy of the kernel's loop meters the blocks; tests force each one.
    kit::KernelPath meterPath = kit::KernelPath::automatic;

private:
    void applyHoldParameter (float value);
    void updateCoefficients();

    kit::PpmCoefficients coefficientsInUse;
    std::uint32_t coefficientsGeneration = 0;
    std::atomic<bool> holdResetRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeldCorraAudioProcessor)
};
} // namespace veld::corra
