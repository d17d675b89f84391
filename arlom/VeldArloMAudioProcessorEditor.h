#pragma once

#include "arlom/BackPanel.h"
#include "arlom/FrontPanel.h"
#include "kit/FaceEditor.h"
#include "kit/SettingsPoller.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace veld::arlom
{
class VeldArloMAudioProcessor;

// The mono plug-in window, 274 x 167: the meter face and the settings face, one shown at a time.
// A 20 ms timer animates the needle from the meter state the processor leaves after each block,
// keeps the hold selector and the backlight in step with the host parameter and the settings, and,
// in one editor per plug-in file and process (the poller), reads Veld Arlo's saved settings again
// every 1501 ticks. The settings are also read when the window opens and when the user leaves the
// settings face; this editor never writes them. Message thread only.
class VeldArloMAudioProcessorEditor : public kit::FaceEditor<FrontPanel, BackPanel>,
                                      public kit::SettingsPoller
{
public:
    explicit VeldArloMAudioProcessorEditor (VeldArloMAudioProcessor& owner);
    ~VeldArloMAudioProcessorEditor() override;

    void handleCommandMessage (int commandId) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Sets the hold selector from the host parameter and, when the backlight level moved, draws
    // its frame into the face; does nothing when force is false. Runs without the processor's
    // callback lock. Virtual so a test can watch it run.
    virtual void updateControls (bool force);

    // The poller's step that ends every tick (kit::SettingsPoller): takes the free role, counts,
    // and reads the settings on every 1501st tick, 30.02 s. Runs without the processor's callback
    // lock. Virtual so a test can watch it run.
    virtual void pollSettings();

    static constexpr int tickMilliseconds = 20;

    bool overLatch = false;

    // Some editor of this plug-in file in this process holds the poller role.
    static inline bool pollerTaken = false;

private:
    // What one tick takes out of the processor under its callback lock.
    struct MeterReading
    {
        float needle = 0, hold = 0, holdParameter = 0;
        bool over = false;
    };

    bool readMeter (MeterReading& reading);
    void showMeter (const MeterReading& reading);
    void redrawBacklight();

    VeldArloMAudioProcessor& meterProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeldArloMAudioProcessorEditor)
};
} // namespace veld::arlom
