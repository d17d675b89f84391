/*
 * Paints the shared settings face: the artwork is stretched over the whole component, then the
 * version text and the product's texts are drawn in one grey 10-point style. A click that reaches
 * the face raises flipRequest and broadcasts a change. Sliders set up here report to the face as
 * their listener, and commands go up to the parent component.
 */
#include "kit/SettingsFace.h"

namespace veld::kit
{
SettingsFace::SettingsFace (int width, int height, juce::Rectangle<int> versionBox) : versionTextBox (versionBox)
{
    setSize (width, height);
}

void SettingsFace::mouseDown (const juce::MouseEvent&)
{
    // The flag is raised before the message because a change message carries no data, so the flag
    // is how the listener learns what was asked.
    flipRequest = true;
    sendChangeMessage();
}

void SettingsFace::paint (juce::Graphics& g)
{
    g.drawImage (background, 0, 0, getWidth(), getHeight(),
                 0, 0, background.getWidth(), background.getHeight());

    // A grey at 204 of 255 alpha. paintTexts inherits this colour and font, so it must be set
    // before both text calls.
    g.setColour (juce::Colour ((juce::uint8) 178, (juce::uint8) 177, (juce::uint8) 177, (juce::uint8) 204));
    g.setFont (10.0f);

    drawText (g, versionText, versionTextBox);
    paintTexts (g);
}

void SettingsFace::repaintText (juce::Rectangle<int> refreshArea, juce::Rectangle<int> textBox)
{
    // The union covers both areas, so old text outside the refresh area is cleared as well.
    repaint (refreshArea.getUnion (textBox));
}

void SettingsFace::drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box)
{
    // The text may be squeezed to 70% of its width before it stops fitting on the one line.
    g.drawFittedText (text, box, juce::Justification::centredBottom, 1, 0.7f);
}

void SettingsFace::setUpSlider (juce::Slider& slider, juce::Slider::SliderStyle style, juce::Rectangle<int> bounds,
                                double maximum, juce::LookAndFeel& look, double doubleClickValue, bool readOnlyTextBox)
{
    slider.setSliderStyle (style);
    slider.setBounds (bounds);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, readOnlyTextBox, 0, 0);
    // A step of 1 keeps the value on whole numbers from 0 to maximum.
    slider.setRange (0.0, maximum, 1.0);
    // The slider does not take ownership of look.
    slider.setLookAndFeel (&look);
    // Only a double-click resets; an Alt-click must not.
    slider.setDoubleClickReturnValue (true, doubleClickValue, juce::ModifierKeys());
    addAndMakeVisible (slider);
    // The base sliderValueChanged does nothing; a product overrides it to react.
    slider.addListener (this);
}

void SettingsFace::postCommand (int command)
{
    // A face with no parent drops the command.
    if (auto* parent = getParentComponent())
        parent->postCommandMessage (command);
}
} // namespace veld::kit
