/*
 * Builds the 540 x 167 settings face. Each control is created, given fixed pixel bounds and bound
 * to its look, and only then are the drag sensitivities adjusted and captured. Every value change
 * or click sets the changed flag and sends a change message. The integration, reference and
 * hold-time knobs also post their command, so the parent can refresh the texts that paintTexts
 * draws into fixed boxes.
 */
#include "arlo/BackPanel.h"

namespace veld::arlo
{
BackPanel::BackPanel() : SettingsFace (540, 167, { 290, 84, 110, 14 })
{
    background = decodeArloArt ("settings_face_png");

    constexpr auto rotary = juce::Slider::RotaryVerticalDrag;

    backlightKnob = std::make_unique<juce::Slider>();
    setUpSlider (*backlightKnob, rotary, { 195, 33, 43, 41 }, 4.0, slider1Look, 2.0, false);

    integrationKnob = std::make_unique<veld::kit::mySlider>();
    setUpSlider (*integrationKnob, rotary, { 105, 33, 43, 41 }, 20.0, uniLook, 10.0, false);

    referenceKnob = std::make_unique<mySlider1>();
    setUpSlider (*referenceKnob, rotary, { 24, 34, 43, 41 }, 24.0, refLook, 12.0, false);

    typeButton = std::make_unique<juce::ToggleButton>();
    typeButton->setBounds (140, 125, 65, 41);
    typeButton->addListener (this);
    typeButton->setLookAndFeel (&buttonLook);
    addAndMakeVisible (*typeButton);

    midAttenSelector = std::make_unique<juce::Slider>();
    setUpSlider (*midAttenSelector, juce::Slider::LinearHorizontal, { 215, 125, 70, 41 }, 2.0, midAttenLook, 0.0, false);

    holdTimeKnob = std::make_unique<veld::kit::myholdSlider>();
    setUpSlider (*holdTimeKnob, rotary, { 64, 108, 43, 41 }, 20.0, uniLook, 10.0, false);

    overReferenceKnob = std::make_unique<juce::Slider>();
    setUpSlider (*overReferenceKnob, rotary, { 434, 33, 43, 41 }, 3.0, refLedLook, 3.0, false);

    overCountKnob = std::make_unique<juce::Slider>();
    setUpSlider (*overCountKnob, rotary, { 475, 109, 43, 41 }, 9.0, overLedLook, 2.0, false);

    // The backlight and over-reference knobs have few positions: a shorter drag sweeps them.
    backlightKnob->setMouseDragSensitivity ((int) (0.45 * backlightKnob->getMouseDragSensitivity()));
    // From a sensitivity of 250 px, the backlight knob gets 112 px ((int) truncates 112.5) and the
    // over-reference knob gets 120 px.
    overReferenceKnob->setMouseDragSensitivity ((int) (0.48 * overReferenceKnob->getMouseDragSensitivity()));
    // Captured after setUpSlider has configured each slider, so the fine-step knobs know their
    // whole-step drag extent.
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

void BackPanel::paintTexts (juce::Graphics& g)
{
    drawText (g, referenceText, referenceBox);
    drawText (g, integrationText, integrationBox);
    drawText (g, holdTimeText, holdTimeBox);
}

void BackPanel::sliderValueChanged (juce::Slider* slider)
{
    // Only these three sliders post a command (values 6, 5 and 8); the others only flag the change
    // below.
    if (slider == integrationKnob.get())
        postCommand (integrationKnobCommand);
    else if (slider == referenceKnob.get())
        postCommand (referenceKnobCommand);
    else if (slider == holdTimeKnob.get())
        postCommand (holdTimeKnobCommand);

    // Set for every slider, including those that posted a command, so a change-message listener
    // sees each change.
    changed = true;
    sendChangeMessage();
}

void BackPanel::buttonClicked (juce::Button*)
{
    // The type switch posts no command, so its change is seen through the flag alone.
    changed = true;
    sendChangeMessage();
}
} // namespace veld::arlo
