#pragma once

#include "corra/BackPanel.h"
#include "corra/FrontPanel.h"
#include "kit/FaceEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace veld::corra
{
class VeldCorraAudioProcessor;

// The plug-in window: the meter face and the settings face, one shown at a time. A 30 ms timer
// animates the needles from the meter state the processor leaves after each block and keeps the
// controls in step with the shared settings and the host parameters; change messages from the
// faces push the controls back and swap the faces, command messages set the four settings shown
// as text. Message thread only.
class VeldCorraAudioProcessorEditor : public kit::FaceEditor<FrontPanel, BackPanel>
{
public:
    explicit VeldCorraAudioProcessorEditor (VeldCorraAudioProcessor& owner);
    ~VeldCorraAudioProcessorEditor() override;

    void handleCommandMessage (int commandId) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Sets every control from the settings and parameters; does nothing when force is false.
    // Runs without the processor's callback lock. Virtual so a test can watch it run.
    virtual void updateControls (bool force);

    // Fraction of the last block that has passed at time now (all in seconds): 0 or more, not
    // limited to 1 so a falling needle keeps falling when blocks stop. A block without duration
    // counts as fully passed (1): its end values are its start values. Never infinite or NaN.
    static double interpolationFraction (double now, double blockTime, double blockDuration);

    static constexpr int tickMilliseconds = 30;

    bool overLatchRight = false;
    bool overLatchLeft = false;

private:
    // What one tick takes out of the processor under its callback lock.
    struct MeterReading
    {
        float needleLeft = 0, needleRight = 0;
        float holdLeft = 0, holdRight = 0;
        bool holdVisible = false;
        bool overLeft = false, overRight = false;
    };

    bool readMeters (MeterReading& reading);
    void showMeters (const MeterReading& reading);
    void pushControls();
    void showFace (bool ms);

    VeldCorraAudioProcessor& meterProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeldCorraAudioProcessorEditor)
};
} // namespace veld::corra
