#pragma once

#include "kit/SpriteLooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace veld::kit
{
// The strip of a meter face that asks for the settings face: x left..right inclusive, y top and
// below.
struct FlipZone
{
    int left, right, top;

    constexpr bool contains (juce::Point<int> position) const
    {
        return position.y >= top && position.x >= left && position.x <= right;
    }
};

// What every product's meter face shares: the face artwork, the hold selector, the help button
// and the flip strip. The face never touches the processor: every user action raises a flag and
// sends a change message, which the editor reads. A product's face adds its meters (and switches)
// and places the shared controls, in the order it wants them as children. Message thread only.
class MeterFace : public juce::Component,
                  public juce::ChangeBroadcaster,
                  public juce::Slider::Listener,
                  public juce::Button::Listener
{
public:
    ~MeterFace() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;

    juce::Image background; // drawn over the whole face
    // Declared before the controls that point at them, so they outlive them.
    SliderHoldLook holdLook;
    ButtonHelpLook helpLook;
    std::unique_ptr<juce::Slider> holdSelector; // 0 off, 1 infinity, 2 on
    std::unique_ptr<juce::ToggleButton> helpButton;
    std::unique_ptr<juce::String> manualPath; // read once, when the face is made
    bool flipRequest = false;
    bool changed = false;

protected:
    // Sizes the face and reads the manual's path.
    MeterFace (int width, int height, FlipZone flipZone);

    // The three-position hold selector (no text box; the read-only flag as the product had it).
    void addHoldSelector (juce::Rectangle<int> bounds, bool readOnlyTextBox);
    // The help button; it opens the manual.
    void addHelpButton (juce::Rectangle<int> bounds);
    // A two-state switch drawn by look, listened to like every control of the face.
    std::unique_ptr<juce::ToggleButton> addSwitch (juce::Rectangle<int> bounds, juce::LookAndFeel& look);

private:
    FlipZone zone;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterFace)
};
} // namespace veld::kit
