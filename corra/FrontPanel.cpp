#include "corra/FrontPanel.h"

#include "corra/CorraLooks.h"
#include "corra/PpmNeedleLaw.h"
#include "kit/ManualPath.h"

namespace veld::corra
{
FrontPanel::FrontPanel()
{
    setSize (faceWidth, faceHeight);

    backgroundLR = decodeCorraArt ("face_lr_png");
    backgroundMS = decodeCorraArt ("face_ms_png");
    background = backgroundLR;

    // The pivots lie below the meters' lower edge; the component cuts the needles off there.
    meterLeft = std::make_unique<COldVuMeter2> (juce::Point<float> (kPpmPivotX, kPpmPivotY),
                                                kPpmNeedleInnerRadius, kPpmNeedleOuterRadius,
                                                kPpmHoldInnerRadius, kPpmHoldOuterRadius);
    addAndMakeVisible (*meterLeft);
    meterLeft->setBounds (12, 16, kPpmMeterWidth, kPpmMeterHeight);

    meterRight = std::make_unique<COldVuMeter2> (juce::Point<float> (kPpmRightPivotX, kPpmPivotY),
                                                 kPpmNeedleInnerRadius, kPpmNeedleOuterRadius,
                                                 kPpmHoldInnerRadius, kPpmHoldOuterRadius);
    addAndMakeVisible (*meterRight);
    meterRight->setBounds (277, 16, kPpmMeterWidth, kPpmMeterHeight);

    lrmsButton = std::make_unique<juce::ToggleButton>();
    lrmsButton->setClickingTogglesState (true);
    lrmsButton->setBounds (8, 142, 87, 24);
    lrmsButton->setLookAndFeel (&lrmsLook);
    addAndMakeVisible (*lrmsButton);
    lrmsButton->addListener (this);

    holdSelector = std::make_unique<juce::Slider>();
    holdSelector->setSliderStyle (juce::Slider::LinearHorizontal);
    holdSelector->setBounds (433, 142, 87, 24);
    holdSelector->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    holdSelector->setRange (0.0, 2.0, 1.0);
    holdSelector->setLookAndFeel (&holdLook);
    addAndMakeVisible (*holdSelector);
    holdSelector->addListener (this);
    // Only a double-click resets; an Alt-click must not.
    holdSelector->setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys());

    // Reaches 4 px beyond the face's right edge; the 11 x 11 icon lies inside.
    helpButton = std::make_unique<juce::ToggleButton>();
    helpButton->setBounds (528, 0, 16, 14);
    helpButton->addListener (this);
    helpButton->setLookAndFeel (&helpLook);
    addAndMakeVisible (*helpButton);

    manualPath = std::make_unique<juce::String> (veld::kit::readManualPath());
}

FrontPanel::~FrontPanel()
{
    // Controls go before the looks they point at.
    meterLeft.reset();
    meterRight.reset();
    holdSelector.reset();
    lrmsButton.reset();
    helpButton.reset();
    manualPath.reset();
}

bool FrontPanel::isInFlipZone (juce::Point<int> position)
{
    return position.y >= 142 && position.x >= 216 && position.x <= 329;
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
} // namespace veld::corra
