#pragma once

#include "corram/BackPanel.h"
#include "corram/FrontPanel.h"
#include "kit/FaceEditor.h"
#include "kit/SettingsPoller.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace veld::corram
{
class VeldCorraMAudioProcessor;

// The mono PPM plug-in window, 274 x 167: the meter face and the settings face, one shown at a
// time. A 30 ms timer animates the needle from the meter state the processor leaves after each
// block, keeps the hold selector in step with the host parameter and, in one editor per plug-in
// file and process (the poller), reads Veld Corra's saved settings again every 1501 ticks
// (45.03 s). The settings are also read when the window opens and when the user leaves the
// settings face; this editor never writes them. Message thread only.
class VeldCorraMAudioProcessorEditor : public kit::FaceEditor<FrontPanel, BackPanel>,
                                       public kit::SettingsPoller
{
public:
    explicit VeldCorraMAudioProcessorEditor (VeldCorraMAudioProcessor& owner);
    ~VeldCorraMAudioProcessorEditor() override;

    void handleCommandMessage (int commandId) override;
    void timerCallback() override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;

    // Sets the hold selector from the host parameter; does nothing when force is false. Runs
    // without the processor's callback lock. Virtual so a test can watch it run.
    virtual void updateControls (bool force);

    // The poller's step that ends every tick (kit::SettingsPoller). Runs without the processor's
    // callback lock. Virtual so a test can watch it run.
    virtual void pollSettings();

    static constexpr int tickMilliseconds = 30;

    bool overLatch = false;

    // Some editor of this plug-in file in this process holds the poller role.
    static inline bool pollerTaken = false;

private:
    // What one tick takes out of the processor under its callback lock.
    struct MeterReading
    {
        float needle = 0, hold = 0;
        bool holdVisible = false;
        bool over = false;
    };

    bool readMeter (MeterReading& reading);
    void showMeter (const MeterReading& reading);

    VeldCorraMAudioProcessor& meterProcessor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VeldCorraMAudioProcessorEditor)
};
} // namespace veld::corram
