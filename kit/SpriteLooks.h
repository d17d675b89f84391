#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Looks that draw a control as one frame of a pre-rendered sprite strip (frames stacked
// vertically, frame n at source y = n * frame height). Each look overrides exactly one drawing
// operation and only picks a frame and copies it.
//
// The looks derive from LookAndFeel_V2 alone: JUCE 7's LookAndFeel is abstract, and V2's slider
// insets are the ones the frame positions on the faces assume. They are deliberately not
// DeletedAtShutdown: a face holds its looks by value, so the framework's shutdown list must never
// be able to delete one. Controls hold only a weak reference to their look, so a face deletes its
// controls before its looks are destroyed.
//
// Each look has a second constructor that takes an already decoded sprite, so tests can draw with
// sprites of their own.
namespace veld::kit
{
// The part every look shares: the sprite, decoded once by the look's constructor and never
// replaced. The looks add their one drawing override.
class SpriteLook : public juce::LookAndFeel_V2
{
public:
    const juce::Image& getSprite() const noexcept { return sprite; }

protected:
    explicit SpriteLook (juce::Image spriteToUse) : sprite (std::move (spriteToUse)) {}

    const juce::Image sprite;
};

// Decodes one of the kit's embedded PNGs by its resource name (for example "knob_strip_png").
// A missing or undecodable resource gives a null image, which then draws nothing.
juce::Image decodeKitArt (const char* resourceName);

// Copies frame (0, frameY, frameWidth, frameHeight) of the sprite into the destination, keeping the
// sprite's own alpha (no brush fill). A null sprite draws nothing. Every look sets the context's
// opacity to 1 first, so the frame is copied at full strength whatever the context had.
void drawSpriteFrame (juce::Graphics& g, const juce::Image& sprite, int frameY, int frameWidth,
                      int frameHeight, juce::Rectangle<int> destination);

// Knob strip shared by several looks: 51 frames of 43 x 41.
inline constexpr int knobFrameWidth = 43;
inline constexpr int knobFrameHeight = 41;
inline constexpr int knobFrameCount = 51;

// Copies knob frame `frame` into the slider area; a frame outside the strip draws nothing.
void drawKnobFrame (juce::Graphics& g, const juce::Image& sprite, int frame, int x, int y, int width,
                    int height);

// Help icon, 2 frames of 11 x 11: the second while the mouse is over the button.
class ButtonHelpLook : public SpriteLook
{
public:
    ButtonHelpLook();
    explicit ButtonHelpLook (juce::Image spriteToUse);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;
};

// LR/MS switch, 2 frames of 87 x 24 chosen by the button's toggle state.
class ButtonLook1 : public SpriteLook
{
public:
    ButtonLook1();
    explicit ButtonLook1 (juce::Image spriteToUse);

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool isMouseOver, bool isButtonDown) override;

    // Toggle state of the button drawn last (0 or 1).
    int toggleState = 0;
};

// Hold selector, 3 frames of 86 x 24, drawn at the slider area's origin: value 0 frame 0,
// value 2 frame 1, anything else frame 2.
class SliderHoldLook : public SpriteLook
{
public:
    SliderHoldLook();
    explicit SliderHoldLook (juce::Image spriteToUse);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;
};

// Reference knob (0..24): frame floor(value * 2.09f).
class SliderRefLook : public SpriteLook
{
public:
    SliderRefLook();
    explicit SliderRefLook (juce::Image spriteToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

// Knobs over any range from 0: frame floor(value * 50 / maximum).
class SliderUniLook : public SpriteLook
{
public:
    SliderUniLook();
    explicit SliderUniLook (juce::Image spriteToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

// Over-reference knob (0..3): four fixed frames chosen by the proportional position.
class SliderRefLedLook : public SpriteLook
{
public:
    SliderRefLedLook();
    explicit SliderRefLedLook (juce::Image spriteToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};

// Over-count knob (0..9): ten fixed frames chosen by the proportional position.
class SliderOverLedLook : public SpriteLook
{
public:
    SliderOverLedLook();
    explicit SliderOverLedLook (juce::Image spriteToUse);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
};
} // namespace veld::kit
