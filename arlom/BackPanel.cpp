#include "arlom/BackPanel.h"

#include "arlom/ArloMArt.h"

namespace veld::arlom
{
BackPanel::BackPanel()
{
    setSize (faceWidth, faceHeight);
    background = decodeArloMArt ("settings_face_png");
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

    g.setColour (juce::Colour ((juce::uint8) 178, (juce::uint8) 177, (juce::uint8) 177, (juce::uint8) 204));
    g.setFont (10.0f);
    g.drawFittedText (versionText, versionX, versionY, versionWidth, versionHeight,
                      juce::Justification::centredBottom, 1, 0.7f);
}
} // namespace veld::arlom
