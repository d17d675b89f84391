/*
 * Builds the PPM settings face: the constructor decodes the artwork and creates the seven sliders.
 * Each slider goes to the SettingsFace's setUpSlider with its bounds, the top of its range and its
 * look. The constructor then records the drag sensitivity the four value knobs were given.
 * paintTexts draws the four value strings into their boxes, and sliderValueChanged turns any
 * slider move into a command, a flag and a change message. The destructor releases the sliders
 * before the member looks go.
 */
#include "corra/BackPanel.h"

namespace veld::corra
{
BackPanel::BackPanel() : SettingsFace (540, 167, versionBox)
{
    background = decodeCorraArt ("settings_face_png");
    setWantsKeyboardFocus (true);

    constexpr auto rotary = juce::Slider::RotaryVerticalDrag;

    referenceKnob = std::make_unique<mySlider1>();
    setUpSlider (*referenceKnob, rotary, { 24, 34, 43, 41 }, 24.0, refLook, 12.0, true);

    integrationKnob = std::make_unique<veld::kit::mySlider>();
    setUpSlider (*integrationKnob, rotary, { 136, 33, 43, 41 }, 20.0, uniLook, 10.0, true);

    holdTimeKnob = std::make_unique<veld::kit::mySlider>();
    setUpSlider (*holdTimeKnob, rotary, { 80, 109, 43, 41 }, 20.0, uniLook, 10.0, true);

    returnKnob = std::make_unique<veld::kit::mySlider>();
    setUpSlider (*returnKnob, rotary, { 192, 109, 43, 41 }, 20.0, uniLook, 10.0, true);

    overReferenceKnob = std::make_unique<juce::Slider>();
    setUpSlider (*overReferenceKnob, rotary, { 418, 33, 43, 41 }, 3.0, refLedLook, 3.0, true);

    overCountKnob = std::make_unique<juce::Slider>();
    setUpSlider (*overCountKnob, rotary, { 475, 109, 43, 41 }, 9.0, overLedLook, 2.0, true);

    midAttenSelector = std::make_unique<juce::Slider>();
    setUpSlider (*midAttenSelector, juce::Slider::LinearHorizontal, { 200, 34, 70, 67 }, 2.0, midAttenLook, 0.0, true);

    // Read after setUpSlider, so it holds the sensitivity the face set up. mySlider1 returns to
    // this extent when Shift is released and uses four times it while Shift is held.
    referenceKnob->normalDragExtent = (float) referenceKnob->getMouseDragSensitivity();
    integrationKnob->normalDragExtent = integrationKnob->getMouseDragSensitivity();
    holdTimeKnob->normalDragExtent = holdTimeKnob->getMouseDragSensitivity();
    returnKnob->normalDragExtent = returnKnob->getMouseDragSensitivity();

    // Four positions: a shorter drag sweeps them (120 px, 40 px a step).
    overReferenceKnob->setMouseDragSensitivity ((int) (overReferenceKnob->getMouseDragSensitivity() * 0.48));
}

BackPanel::~BackPanel()
{
    // Controls go before the looks they point at.
    holdTimeKnob.reset();
    referenceKnob.reset();
    integrationKnob.reset();
    returnKnob.reset();
    overCountKnob.reset();
    overReferenceKnob.reset();
    midAttenSelector.reset();
}

// A stored 0.5, the store's default, fails the first test and passes the second, so it gives
// position 1.
double BackPanel::midAttenPosition (double midAttenuation)
{
    if (midAttenuation >= 0.6)
        return 2.0;
    if (midAttenuation >= 0.3)
        return 1.0;
    return 0.0;
}

void BackPanel::paintTexts (juce::Graphics& g)
{
    drawText (g, referenceText, referenceBox);
    drawText (g, integrationText, integrationBox);
    drawText (g, returnText, returnBox);
    drawText (g, holdTimeText, holdTimeBox);
}

// Sliders are matched by address against the owned knobs. The selectors and the two over knobs
// match none and post nothing, but they still raise the flag and send the message below.
void BackPanel::sliderValueChanged (juce::Slider* slider)
{
    if (slider == referenceKnob.get())
        postCommand (referenceKnobCommand);
    else if (slider == returnKnob.get())
        postCommand (returnKnobCommand);
    else if (slider == holdTimeKnob.get())
        postCommand (holdTimeKnobCommand);
    else if (slider == integrationKnob.get())
        postCommand (integrationKnobCommand);

    changed = true;
    sendChangeMessage();
}
} // namespace veld::corra
