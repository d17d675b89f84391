#pragma once

#include "arlo/BackPanel.h"
#include "arlo/FrontPanel.h"
#include "kit/FaceEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace veld::arlo
{
class VeldArloAudioProcessor;

// The plug-in window: the meter face and the settings face, one shown at a time. A 20 ms timer
// animates the needles from the meter state the processor leaves after each block and keeps the
// controls in step with the shared settings and the host parameters; change messages from the
// faces push the controls back, command messages set the three settings shown as text.
class VeldArloAudioProcessorEditor : public kit::FaceEditor<FrontPanel, BackPanel>
{
public:
    explicit VeldArloAudioProcessorEditor (VeldArloAudioProcessor& owner);
    ~VeldArloAudioProcessorEditor() override;

    void handleCommandMessage (int commandId) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Sets every control from the settings and parameters; does nothing when apply is false.
    // Runs without the processor's callback lock. Virtual so a test can watch it run.
    virtual void updateControls (bool apply);

    // Fraction of the last block that has passed at time now (all in seconds): 0 or more, not
    // limited to 1 so a falling needle keeps falling when blocks stop. A block without duration
    // counts as fully passed (1): its end values are its start values.
    static double interpolationFraction (double now, double blockTime, double blockDuration);

    static constexpr int tickMilliseconds = 20;

    bool overLatchLeft = false;
    bool overLatchRight = false;

private:
    // What one tick takes out of the processor under its callback lock.
    struct MeterReading
    {
        float needleLeft = 0, needleRight = 0;
        float holdLeft = 0, holdRight = 0;
        float holdFlag = 0;
        bool overLeft = false, overRight = false;
    };

    bool readMeters (MeterReading& reading);
    void showMeters (const MeterReading& reading);
    void pushControls();
    void redrawFace();

    VeldArloAudioProcessor& meterProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeldArloAudioProcessorEditor)
};
} // namespace veld::arlo
