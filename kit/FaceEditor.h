#pragma once

#include "kit/DisplayFraction.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

// What the four editors share: a meter face and a settings face stacked in one window, a tick that
// reads the meter state under a try-lock, the over LEDs' latch, and the controls' refresh rules.
// Message thread only.
namespace veld::kit
{
// Settings are 0..1 by their load rule, but a damaged store may still hand us anything: a control
// never gets a value that is not a number.
template <typename T>
T finiteOrZero (T value)
{
    return std::isfinite (value) ? value : T (0);
}

// trunc (scaled + 0.5), limited to 0..maximum (the position of a switch, a selector or a backlight
// level), in T's precision; a value that is not a number gives 0.
template <typename T>
T switchPosition (T scaled, T maximum)
{
    if (! (scaled >= T (0)))
        return T (0);
    return std::min (std::trunc (scaled + T (0.5)), maximum);
}

// A text-valued knob whose setting text changed: placed at the fine step nearest to position, then
// back to whole steps (the range change snaps it silently to the nearest whole step), its label
// set to the setting's exact text. Returns whether the text changed.
inline bool refreshTextKnob (juce::Slider& knob, double maximum, double fineStep, double position,
                             const juce::String& text, juce::String& shownText)
{
    if (text == shownText)
        return false;

    const auto quiet = juce::dontSendNotification;
    knob.setRange (0.0, maximum, fineStep);
    knob.setValue (finiteOrZero (position), quiet);
    knob.setRange (0.0, maximum, 1.0);
    shownText = text;
    return true;
}

// Whether an over was counted since the last tick; restarts the count when it was.
inline bool takeOver (double& overCounter, double overCountSamples)
{
    if (overCounter >= overCountSamples)
    {
        overCounter = 0.0;
        return true;
    }
    return false;
}

// An over LED's state: 1 over now, 0 latched, -1 off. The latch clears once the meter was last
// given its LED off (meterLedState -1).
inline float overLedState (bool overNow, bool& latch, float meterLedState)
{
    if (overNow)
    {
        latch = true;
        return 1.0f;
    }
    if (meterLedState == -1.0f)
        latch = false;
    return latch ? 0.0f : -1.0f;
}

// A meter click turns a latched LED off for this tick; an over shown this tick stays lit.
inline void clearLatchedLed (float& led)
{
    if (led == 0.0f)
        led = -1.0f;
}

// Takes the flags a face raised: true when any was raised, and then all are cleared.
template <typename... Flags>
bool takeRequests (Flags&... flags)
{
    if (! (flags || ...))
        return false;
    ((flags = false), ...);
    return true;
}

// Runs read (fraction) with the processor's callback lock held, the fraction being how much of the
// last block has passed now (float, from the framework's millisecond counter). Returns false,
// without waiting, when the audio thread holds the lock. The lock is held only while the meter
// state is read and updated: the audio thread never waits for drawing.
template <typename Processor, typename Read>
bool readUnderTryLock (Processor& processor, Read&& read)
{
    const juce::ScopedTryLock lock (processor.getCallbackLock());
    if (! lock.isLocked())
        return false;

    const double now = juce::Time::getMillisecondCounter() * 0.001;
    read ((float) displayFraction (now, processor.blockTime, processor.blockDuration));
    return true;
}

// Sets the parameter and tells the host (its automation) about the change. The framework keeps
// the bare notification protected; this is its public form.
inline void setParameterForHost (juce::AudioProcessor& processor, int index, float value)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    processor.setParameterNotifyingHost (index, value);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

// Puts an opaque face over the whole editor, shown or hidden, its change messages going to
// listener.
template <typename Face>
void attachFace (juce::Component& editor, Face& face, juce::ChangeListener& listener, bool visible)
{
    editor.addAndMakeVisible (face);
    face.setOpaque (true);
    face.setBounds (0, 0, face.getWidth(), face.getHeight());
    if (! visible)
        face.setVisible (false);
    face.addChangeListener (&listener);
}

// Swaps the faces on their flip requests: the meter face's request shows the settings face; the
// settings face's request runs leavingSettings (which may read or save the settings) and then
// shows the meter face.
template <typename Front, typename Back, typename LeavingSettings>
void flipFaces (juce::Component& editor, Front& front, Back& back, LeavingSettings&& leavingSettings)
{
    if (front.flipRequest)
    {
        front.flipRequest = false;
        front.toBack();
        back.toFront (true);
        front.setVisible (false);
        back.setVisible (true);
        editor.repaint();
    }

    if (back.flipRequest)
    {
        leavingSettings();
        back.flipRequest = false;
        front.setVisible (true);
        front.repaint();
        back.setVisible (false);
        front.toFront (true);
        back.toBack();
        editor.repaint();
    }
}

// A product's window: the meter face (Front) and the settings face (Back), one shown at a time,
// both opaque over the whole editor. The constructor sizes the window and attaches the settings
// face (hidden) and then the meter face, both reporting to this editor's change listener; the
// product's editor animates the meters on its timer. Message thread only.
template <typename Front, typename Back>
class FaceEditor : public juce::AudioProcessorEditor,
                   public juce::Timer,
                   public juce::ChangeListener
{
public:
    void paint (juce::Graphics&) override
    {
        // The two opaque faces cover the whole editor.
    }

    std::unique_ptr<Front> frontPanel;
    std::unique_ptr<Back> backPanel;

protected:
    FaceEditor (juce::AudioProcessor& owner, int width, int height) : juce::AudioProcessorEditor (&owner)
    {
        setSize (width, height);

        backPanel = std::make_unique<Back>();
        attachFace (*this, *backPanel, *this, false);

        frontPanel = std::make_unique<Front>();
        attachFace (*this, *frontPanel, *this, true);
    }

    // Swaps the faces on their flip requests (see flipFaces).
    template <typename LeavingSettings>
    void flipFaces (LeavingSettings&& leavingSettings)
    {
        kit::flipFaces (*this, *frontPanel, *backPanel, std::forward<LeavingSettings> (leavingSettings));
    }

    // Sets a parameter of the editor's processor and tells the host.
    void setParameterForHost (int index, float value)
    {
        kit::setParameterForHost (processor, index, value);
    }
};
} // namespace veld::kit
