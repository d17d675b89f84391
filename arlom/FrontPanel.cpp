#include "arlom/FrontPanel.h"

#include "arlo/ArloLooks.h"
#include "arlo/VuNeedleLaw.h"
#include "arlom/ArloMArt.h"
#include "kit/ManualPath.h"

namespace veld::arlom
{
FrontPanel::FrontPanel()
{
    setSize (faceWidth, faceHeight);

    background = decodeArloMArt ("meter_face_png");
    backlightFaces = veld::arlo::decodeArloArt ("backlight_strip_png");

    // Veld Arlo's left-meter geometry, so the stereo strip's frames and scale fit unchanged.
    using namespace veld::arlo;
    meter = std::make_unique<COldVuMeter2> (juce::Point<float> (kVuPivotX, kVuPivotY),
                                            kVuNeedleInnerRadius, kVuNeedleOuterRadius,
                                            kVuHoldInnerRadius, kVuHoldOuterRadius);
    addAndMakeVisible (*meter);
    meter->setBounds (12, 16, kVuMeterWidth, kVuMeterHeight);

    // Reaches 4 px beyond the face's right edge; the 11 x 11 icon lies inside.
    helpButton = std::make_unique<juce::ToggleButton>();
    helpButton->setBounds (262, 0, 16, 14);
    helpButton->addListener (this);
    helpButton->setLookAndFeel (&helpLook);
    addAndMakeVisible (*helpButton);

    holdSelector = std::make_unique<juce::Slider>();
    holdSelector->setSliderStyle (juce::Slider::LinearHorizontal);
    holdSelector->setBounds (167, 142, 87, 24);
    holdSelector->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    holdSelector->setRange (0.0, 2.0, 1.0);
    holdSelector->setLookAndFeel (&holdLook);
    addAndMakeVisible (*holdSelector);
    holdSelector->addListener (this);
    // Only a double-click resets; an Alt-click must not.
    holdSelector->setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys());

    manualPath = std::make_unique<juce::String> (veld::kit::readManualPath());
}

FrontPanel::~FrontPanel()
{
    // Controls go before the looks they point at.
    meter.reset();
    holdSelector.reset();
    helpButton.reset();
    manualPath.reset();
}

bool FrontPanel::isInFlipZone (juce::Point<int> position)
{
    return position.y >= 142 && position.x >= 5 && position.x <= 123;
}

void FrontPanel::mouseDown (const juce::MouseEvent& event)
{
    if (! isInFlipZone (event.getPosition()))
        return;

    flipRequest = true;
    sendChangeMessage();
}

void FrontPanel::paint (juce::Graphics& g)
{
    g.drawImage (background, 0, 0, getWidth(), getHeight(),
                 0, 0, background.getWidth(), background.getHeight());
}

void FrontPanel::sliderValueChanged (juce::Slider*)
{
    changed = true;
    sendChangeMessage();
}

void FrontPanel::buttonClicked (juce::Button* button)
{
    changed = true;
    sendChangeMessage();

    if (button == helpButton.get())
        veld::kit::openManual (*manualPath);
}
} // namespace veld::arlom
