#include "arlo/BackPanel.h"

namespace veld::arlo
{
BackPanel::BackPanel()
{
    setSize (540, 167);
    background = decodeArloArt ("settings_face_png");

    constexpr auto rotary = juce::Slider::RotaryVerticalDrag;

    backlightKnob = std::make_unique<juce::Slider>();
    setUpSlider (*backlightKnob, rotary, { 195, 33, 43, 41 }, 4.0, slider1Look, 2.0);

    integrationKnob = std::make_unique<veld::kit::mySlider>();
    setUpSlider (*integrationKnob, rotary, { 105, 33, 43, 41 }, 20.0, uniLook, 10.0);

    referenceKnob = std::make_unique<mySlider1>();
    setUpSlider (*referenceKnob, rotary, { 24, 34, 43, 41 }, 24.0, refLook, 12.0);

    typeButton = std::make_unique<juce::ToggleButton>();
    typeButton->setBounds (140, 125, 65, 41);
    typeButton->addListener (this);
    typeButton->setLookAndFeel (&buttonLook);
    addAndMakeVisible (*typeButton);

    midAttenSelector = std::make_unique<juce::Slider>();
    setUpSlider (*midAttenSelector, juce::Slider::LinearHorizontal, { 215, 125, 70, 41 }, 2.0, midAttenLook, 0.0);

    holdTimeKnob = std::make_unique<veld::kit::myholdSlider>();
    setUpSlider (*holdTimeKnob, rotary, { 64, 108, 43, 41 }, 20.0, uniLook, 10.0);

    overReferenceKnob = std::make_unique<juce::Slider>();
    setUpSlider (*overReferenceKnob, rotary, { 434, 33, 43, 41 }, 3.0, refLedLook, 3.0);

    overCountKnob = std::make_unique<juce::Slider>();
    setUpSlider (*overCountKnob, rotary, { 475, 109, 43, 41 }, 9.0, overLedLook, 2.0);

    // The backlight and over-reference knobs have few positions: a shorter drag sweeps them.
    backlightKnob->setMouseDragSensitivity ((int) (0.45 * backlightKnob->getMouseDragSensitivity()));
    overReferenceKnob->setMouseDragSensitivity ((int) (0.48 * overReferenceKnob->getMouseDragSensitivity()));
    integrationKnob->normalDragExtent = integrationKnob->getMouseDragSensitivity();
    referenceKnob->normalDragExtent = referenceKnob->getMouseDragSensitivity();
    holdTimeKnob->normalDragExtent = holdTimeKnob->getMouseDragSensitivity();
}

BackPanel::~BackPanel()
{
    // Controls go before the looks they point at.
    backlightKnob.reset();
    referenceKnob.reset();
    integrationKnob.reset();
    typeButton.reset();
    overCountKnob.reset();
    overReferenceKnob.reset();
    midAttenSelector.reset();
    holdTimeKnob.reset();
}

void BackPanel::setUpSlider (juce::Slider& slider, juce::Slider::SliderStyle style, juce::Rectangle<int> bounds,
                             double maximum, juce::LookAndFeel& look, double doubleClickValue)
{
    slider.setSliderStyle (style);
    slider.setBounds (bounds);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setRange (0.0, maximum, 1.0);
    slider.setLookAndFeel (&look);
    // Only a double-click resets; an Alt-click must not.
    slider.setDoubleClickReturnValue (true, doubleClickValue, juce::ModifierKeys());
    addAndMakeVisible (slider);
    slider.addListener (this);
}

void BackPanel::mouseDown (const juce::MouseEvent&)
{
    flipRequest = true;
    sendChangeMessage();
}

void BackPanel::paint (juce::Graphics& g)
{
    g.drawImage (background, 0, 0, getWidth(), getHeight(),
                 0, 0, background.getWidth(), background.getHeight());

    g.setColour (juce::Colour ((juce::uint8) 178, (juce::uint8) 177, (juce::uint8) 177, (juce::uint8) 204));
    g.setFont (10.0f);

    const auto justification = juce::Justification::centredBottom;
    g.drawFittedText (versionText, 290, 84, 110, 14, justification, 1, 0.7f);
    g.drawFittedText (referenceText, 14, 73, 62, 14, justification, 1, 0.7f);
    g.drawFittedText (integrationText, 100, 72, 52, 14, justification, 1, 0.7f);
    g.drawFittedText (holdTimeText, 59, 147, 52, 14, justification, 1, 0.7f);
}

void BackPanel::sliderValueChanged (juce::Slider* slider)
{
    auto post = [this] (int command)
    {
        if (auto* parent = getParentComponent())
            parent->postCommandMessage (command);
    };

    if (slider == integrationKnob.get())
        post (integrationKnobCommand);
    else if (slider == referenceKnob.get())
        post (referenceKnobCommand);
    else if (slider == holdTimeKnob.get())
        post (holdTimeKnobCommand);

    changed = true;
    sendChangeMessage();
}

void BackPanel::buttonClicked (juce::Button*)
{
    changed = true;
    sendChangeMessage();
}
} // namespace veld::arlo
