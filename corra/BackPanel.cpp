#include "corra/BackPanel.h"

namespace veld::corra
{
BackPanel::BackPanel()
{
    setSize (540, 167);
    background = decodeCorraArt ("settings_face_png");
    setWantsKeyboardFocus (true);

    constexpr auto rotary = juce::Slider::RotaryVerticalDrag;

    referenceKnob = std::make_unique<mySlider1>();
    setUpSlider (*referenceKnob, rotary, { 24, 34, 43, 41 }, 24.0, refLook, 12.0);

    integrationKnob = std::make_unique<veld::kit::mySlider>();
    setUpSlider (*integrationKnob, rotary, { 136, 33, 43, 41 }, 20.0, uniLook, 10.0);

    holdTimeKnob = std::make_unique<veld::kit::mySlider>();
    setUpSlider (*holdTimeKnob, rotary, { 80, 109, 43, 41 }, 20.0, uniLook, 10.0);

    returnKnob = std::make_unique<veld::kit::mySlider>();
    setUpSlider (*returnKnob, rotary, { 192, 109, 43, 41 }, 20.0, uniLook, 10.0);

    overReferenceKnob = std::make_unique<juce::Slider>();
    setUpSlider (*overReferenceKnob, rotary, { 418, 33, 43, 41 }, 3.0, refLedLook, 3.0);

    overCountKnob = std::make_unique<juce::Slider>();
    setUpSlider (*overCountKnob, rotary, { 475, 109, 43, 41 }, 9.0, overLedLook, 2.0);

    midAttenSelector = std::make_unique<juce::Slider>();
    setUpSlider (*midAttenSelector, juce::Slider::LinearHorizontal, { 200, 34, 70, 67 }, 2.0, midAttenLook, 0.0);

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

double BackPanel::midAttenPosition (double midAttenuation)
{
    if (midAttenuation >= 0.6)
        return 2.0;
    if (midAttenuation >= 0.3)
        return 1.0;
    return 0.0;
}

void BackPanel::setUpSlider (juce::Slider& slider, juce::Slider::SliderStyle style, juce::Rectangle<int> bounds,
                             double maximum, juce::LookAndFeel& look, double doubleClickValue)
{
    slider.setSliderStyle (style);
    slider.setBounds (bounds);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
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

    g.setColour (juce::Colour ((juce::uint8) 178, (juce::uint8) 177, (juce::uint8) 177).withAlpha (0.8f));
    g.setFont (10.0f);

    const auto fitted = [&g] (const juce::String& text, juce::Rectangle<int> box)
    {
        g.drawFittedText (text, box, juce::Justification::centredBottom, 1, 0.7f);
    };
    fitted (versionText, versionBox);
    fitted (referenceText, referenceBox);
    fitted (integrationText, integrationBox);
    fitted (returnText, returnBox);
    fitted (holdTimeText, holdTimeBox);
}

void BackPanel::sliderValueChanged (juce::Slider* slider)
{
    auto post = [this] (int command)
    {
        if (auto* parent = getParentComponent())
            parent->postCommandMessage (command);
    };

    if (slider == referenceKnob.get())
        post (referenceKnobCommand);
    else if (slider == returnKnob.get())
        post (returnKnobCommand);
    else if (slider == holdTimeKnob.get())
        post (holdTimeKnobCommand);
    else if (slider == integrationKnob.get())
        post (integrationKnobCommand);

    changed = true;
    sendChangeMessage();
}
} // namespace veld::corra
