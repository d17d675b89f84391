#include "corram/BackPanel.h"

#include "corram/CorraMArt.h"

namespace veld::corram
{
BackPanel::BackPanel()
{
    setSize (faceWidth, faceHeight);
    background = decodeCorraMArt ("settings_face_png");
    setWantsKeyboardFocus (true);
}

BackPanel::~BackPanel() = default;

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
    g.drawFittedText (versionText, versionBox, juce::Justification::centredBottom, 1, 0.7f);
}
} // namespace veld::corram
