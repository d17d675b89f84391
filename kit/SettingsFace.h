#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace veld::kit
{
// What every product's settings face shares: the artwork, a click on the face itself that asks for
// the meter face, the sprite-drawn sliders and the small grey texts. The face never touches the
// processor: it raises flags and sends change messages, and a product's text-valued knobs post a
// command naming their setting to the parent (the editor). Message thread only.
class SettingsFace : public juce::Component,
                     public juce::Slider::Listener,
                     public juce::ChangeBroadcaster
{
public:
    void mouseDown (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    void sliderValueChanged (juce::Slider*) override {}

    // Repaints a text whose value changed: the area the editor refreshes it through and the whole
    // box the text is drawn in, so no column of a wider old text stays on screen.
    void repaintText (juce::Rectangle<int> refreshArea, juce::Rectangle<int> textBox);

    static constexpr const char* versionText = "v.2.0.2";

    bool flipRequest = false;
    juce::Image background;

protected:
    SettingsFace (int width, int height, juce::Rectangle<int> versionBox);

    // Draws the texts after the artwork and the version text; g has the texts' colour and font.
    virtual void paintTexts (juce::Graphics&) {}

    // A text fitted into box, centred at the bottom, one line.
    static void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box);

    // An integer-step slider 0..maximum without a text box, drawn by look, listened to by the face;
    // only a double-click resets it (to doubleClickValue), an Alt-click must not.
    void setUpSlider (juce::Slider& slider, juce::Slider::SliderStyle style, juce::Rectangle<int> bounds,
                      double maximum, juce::LookAndFeel& look, double doubleClickValue, bool readOnlyTextBox);

    // Posts command to the parent (the editor), if the face has one.
    void postCommand (int command);

private:
    juce::Rectangle<int> versionTextBox;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsFace)
};
} // namespace veld::kit
