#include "corram/FrontPanel.h"

#include "corra/PpmNeedleLaw.h"
#include "corram/CorraMArt.h"
#include "kit/ManualPath.h"

namespace veld::corram
{
FrontPanel::FrontPanel()
{
    setSize (faceWidth, faceHeight);
    background = decodeCorraMArt ("meter_face_png");

    // Veld Corra's left-meter geometry, so the dial printed for it fits unchanged. The pivot lies
    // below the meter's lower edge; the component cuts the needle off there.
    using namespace veld::corra;
    meter = std::make_unique<COldVuMeter2> (juce::Point<float> (kPpmPivotX, kPpmPivotY),
                                            kPpmNeedleInnerRadius, kPpmNeedleOuterRadius,
                                            kPpmHoldInnerRadius, kPpmHoldOuterRadius);
    addAndMakeVisible (*meter);
    meter->setBounds (meterX, meterY, kPpmMeterWidth, kPpmMeterHeight);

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

    // Reaches 4 px beyond the face's right edge; the 11 x 11 icon lies inside.
    helpButton = std::make_unique<juce::ToggleButton>();
    helpButton->setBounds (262, 0, 16, 14);
    helpButton->addListener (this);
    helpButton->setLookAndFeel (&helpLook);
    addAndMakeVisible (*helpButton);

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

void FrontPanel::buttonClicked (juce::Button* button)
{
    changed = true;
    sendChangeMessage();

    if (button == helpButton.get())
        veld::kit::openManual (*manualPath);
}

void FrontPanel::sliderValueChanged (juce::Slider*)
{
    changed = true;
    sendChangeMessage();
}
} // namespace veld::corram
