/*
 * Builds the shared meter face. The constructor sizes it and caches the manual path once. The add
 * methods create controls that draw with a look the face owns and report to this face as listener.
 * Every slider move or button click sets changed and broadcasts. A press inside the flip zone sets
 * flipRequest and broadcasts instead.
 */
#include "kit/MeterFace.h"

#include "kit/ManualPath.h"

namespace veld::kit
{
MeterFace::MeterFace (int width, int height, FlipZone flipZone) : zone (flipZone)
{
    setSize (width, height);
    manualPath = std::make_unique<juce::String> (readManualPath());
}

MeterFace::~MeterFace()
{
    // Controls go before the looks they point at.
    holdSelector.reset();
    // Resetting the controls here, in the body, drops them while holdLook and helpLook still
    // exist.
    helpButton.reset();
    manualPath.reset();
}

void MeterFace::addHoldSelector (juce::Rectangle<int> bounds, bool readOnlyTextBox)
{
    holdSelector = std::make_unique<juce::Slider>();
    holdSelector->setSliderStyle (juce::Slider::LinearHorizontal);
    holdSelector->setBounds (bounds);
    holdSelector->setTextBoxStyle (juce::Slider::NoTextBox, readOnlyTextBox, 0, 0);
    holdSelector->setRange (0.0, 2.0, 1.0);
    holdSelector->setLookAndFeel (&holdLook);
    addAndMakeVisible (*holdSelector);
    holdSelector->addListener (this);
    // Only a double-click resets; an Alt-click must not.
    holdSelector->setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys());
}

void MeterFace::addHelpButton (juce::Rectangle<int> bounds)
{
    helpButton = std::make_unique<juce::ToggleButton>();
    helpButton->setBounds (bounds);
    helpButton->addListener (this);
    helpButton->setLookAndFeel (&helpLook);
    addAndMakeVisible (*helpButton);
}

std::unique_ptr<juce::ToggleButton> MeterFace::addSwitch (juce::Rectangle<int> bounds, juce::LookAndFeel& look)
{
    auto button = std::make_unique<juce::ToggleButton>();
    // Unlike the help button, a switch flips its own toggle state on each click.
    button->setClickingTogglesState (true);
    button->setBounds (bounds);
    button->setLookAndFeel (&look);
    addAndMakeVisible (*button);
    button->addListener (this);
    return button;
}

void MeterFace::mouseDown (const juce::MouseEvent& event)
{
    if (! zone.contains (event.getPosition()))
        return;

    // For example, with zone {10, 40, 300}, a press at (10, 300) counts as a flip request and one
    // at (41, 300) does not.
    flipRequest = true;
    sendChangeMessage();
}

void MeterFace::paint (juce::Graphics& g)
{
    // The whole image is scaled to the face's current size.
    g.drawImage (background, 0, 0, getWidth(), getHeight(),
                 0, 0, background.getWidth(), background.getHeight());
}

void MeterFace::sliderValueChanged (juce::Slider*)
{
    changed = true;
    sendChangeMessage();
}

void MeterFace::buttonClicked (juce::Button* button)
{
    // The help button also raises changed, before the manual opens.
    changed = true;
    sendChangeMessage();

    if (button == helpButton.get())
        openManual (*manualPath);
}
} // namespace veld::kit
