// The VU needle meter, checked by painting it into an image and looking at pixels, and by
// recording the areas it asks to repaint.
#include "arlo/COldVuMeter2.h"
#include "arlo/VuNeedleLaw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using veld::arlo::COldVuMeter2;
using Rect = juce::Rectangle<int>;

// NaN and the infinities probe how setValues and paint limit values and flags.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// The geometry both faces give the meter.
constexpr double pivotX = 128.0, pivotY = 155.0;
// The same size the front face gives each meter, so pixel positions here match the real layout.
constexpr int meterWidth = 250, meterHeight = 116;

// Degrees printed on the face for the values the tests use.
constexpr double parkDegrees = 139.66, zeroDegrees = 136.5, oneDegrees = 77.75, endStopDegrees = 40.93;

// One solid colour per LED frame, none of them black or red.
const juce::Colour ledOffColour (0xff2040ff);
const juce::Colour ledLatchedColour (0xff20c040);
const juce::Colour ledOverColour (0xffffc000);

// Builds a 20 by 60 strip of three 20-pixel frames stacked downward: off at y 0, latched at y 20,
// over at y 40. One pixel is then enough to tell which frame was drawn.
juce::Image makeLedStrip()
{
    juce::Image strip (juce::Image::ARGB, 20, 60, true);
    juce::Graphics g (strip);
    g.setColour (ledOffColour);
    g.fillRect (0, 0, 20, 20);
    g.setColour (ledLatchedColour);
    g.fillRect (0, 20, 20, 20);
    g.setColour (ledOverColour);
    g.fillRect (0, 40, 20, 20);
    return strip;
}

// Records every repaint the meter asks for, then lets the framework have it as usual.
struct RecordingMeter : COldVuMeter2
{
    // The radii are, in order, needle inner, needle outer, hold inner and hold outer. So the main
    // needle runs from radius 3 to 134, and the hold needle from 121 to 134.
    explicit RecordingMeter (juce::Point<float> pivotIn = { (float) pivotX, (float) pivotY })
        : COldVuMeter2 (makeLedStrip(), pivotIn, 3.0f, 134.0f, 121.0f, 134.0f)
    {
        setBounds (12, 16, meterWidth, meterHeight);
    }

    // Records the area, then forwards it, so the meter still repaints normally.
    void repaintArea (Rect area) override
    {
        repaints.push_back (area);
        COldVuMeter2::repaintArea (area);
    }

    std::vector<Rect> repaints;
};

// Paints the meter alone into a transparent image of its own size. Any pixel that is not clear
// came from the meter.
juce::Image render (COldVuMeter2& meter)
{
    juce::Image image (juce::Image::ARGB, meterWidth, meterHeight, true);
    juce::Graphics g (image);
    meter.paintEntireComponent (g, true);
    return image;
}

// Angles count counter-clockwise from the positive x axis. y is subtracted because image rows grow
// downward, and adding 0.5 before the floor rounds to the nearest pixel. For example, 90 degrees
// at radius 100 gives (floor 128.5, floor 55.5) = (128, 55).
juce::Point<int> pixelOnNeedle (double degrees, double radius)
{
    const double a = juce::degreesToRadians (degrees);
    return { (int) std::floor (pivotX + 0.5 + radius * std::cos (a)),
             (int) std::floor (pivotY + 0.5 - radius * std::sin (a)) };
}

juce::Colour pixel (const juce::Image& image, juce::Point<int> p)
{
    return image.getPixelAt (p.x, p.y);
}

bool isBlackInk (juce::Colour c)
{
    // Dark, mostly opaque pixels count as needle ink. The thresholds accept a range of shades
    // rather than one exact colour.
    return c.getAlpha() > 100 && c.getRed() < 60 && c.getGreen() < 60 && c.getBlue() < 60;
}

bool isHoldRed (juce::Colour c)
{
    // Red within 12 of 220, with almost no green or blue, counts as the hold needle's colour.
    return c.getAlpha() > 100 && std::abs (c.getRed() - 220) <= 12 && c.getGreen() < 15 && c.getBlue() < 15;
}

bool isClear (juce::Colour c)
{
    return c.getAlpha() < 20;
}

// Main needle drawn along this angle: ink along it up to the tip at radius 134, nothing past the
// tip and nothing a few degrees to either side.
void expectNeedleAt (const juce::Image& image, double degrees)
{
    // Samples at 80, 100 and 132 stay below the tip radius of 134. The "past the tip" probe lies
    // 3.5 beyond it.
    for (double r : { 80.0, 100.0, 132.0 })
        EXPECT_TRUE (isBlackInk (pixel (image, pixelOnNeedle (degrees, r)))) << "radius " << r;
    EXPECT_TRUE (isClear (pixel (image, pixelOnNeedle (degrees, 137.5)))) << "past the tip";
    EXPECT_TRUE (isClear (pixel (image, pixelOnNeedle (degrees + 3.0, 100.0)))) << "3 degrees higher";
    EXPECT_TRUE (isClear (pixel (image, pixelOnNeedle (degrees - 3.0, 100.0)))) << "3 degrees lower";
}

// Mirrors the limits paint applies to the main needle: NaN or anything below -0.05 goes to -0.05,
// anything above 1.5 to 1.5. For example, 3.0 becomes 1.5 and -1 becomes -0.05.
float paintedValueFor (float v)
{
    if (std::isnan (v) || v < -0.05f)
        return -0.05f;
    return std::min (v, 1.5f);
}

//==============================================================================
TEST (VuNeedleLaw, PointsAtTheAnglesThePrintedScaleUses)
{
    using veld::arlo::vuNeedleAngleDegrees;
    using veld::arlo::vuValueForVu;

    // At 0.8229 the needle stands vertical (90 degrees). Below zero the law is linear at 91
    // degrees per 1.44 of value: -0.03 gives 136.5 + 1.896 = 138.396, and -0.05 gives 139.66, the
    // park angle.
    const struct { double value, degrees; } marks[] = {
        { -0.05, 139.66 }, { 0.0, 136.5 }, { 0.5, 110.93 }, { 0.8229, 90.0 }, { 1.0, 77.75 },
        { 1.1, 70.63 }, { 1.44, 45.5 }, { 1.5, 40.93 },
        // VU marks
        { vuValueForVu (-20), 132.79 }, { vuValueForVu (-10), 121.74 }, { vuValueForVu (-7), 114.16 },
        { vuValueForVu (-5), 107.06 }, { vuValueForVu (-3), 97.68 }, { vuValueForVu (-2), 91.93 },
        { vuValueForVu (-1), 85.33 }, { vuValueForVu (0), 77.75 }, { vuValueForVu (1), 69.05 },
        { vuValueForVu (2), 59.05 }, { vuValueForVu (3), 47.58 },
        // percentage marks
        { 0.2, 127.98 }, { 0.4, 116.94 }, { 0.6, 104.67 }, { 0.8, 91.55 },
        // linear below zero
        { -0.03, 136.5 + 91.0 * 0.03 / 1.44 },
    };
    // A tolerance of 0.006 degrees keeps each printed mark exact to the scale's two decimals.
    for (const auto& m : marks)
        EXPECT_NEAR (vuNeedleAngleDegrees (m.value), m.degrees, 0.006) << "value " << m.value;

    // Sweeping in steps of 0.001 with a strict less-than shows the angle falls as the value rises
    // across the whole range. No two values in the sweep share an angle.
    double previous = vuNeedleAngleDegrees (-0.05);
    for (double v = -0.049; v <= 1.5; v += 0.001)
    {
        const double now = vuNeedleAngleDegrees (v);
        ASSERT_LT (now, previous) << "the needle turns one way only, value " << v;
        previous = now;
    }
}

TEST (VuNeedleLaw, TipsLieWhereTheRepaintStripsExpectThem)
{
    // The values are the ends of the range and the band edges 0.5 and 1.1 that the repaint strips
    // split on. The tips are checked against the x positions those strips were sized for.
    const struct { double value, tipX; } tips[] = { { -0.05, 26 }, { 0.5, 81 }, { 1.1, 173 }, { 1.5, 230 } };
    for (const auto& t : tips)
    {
        const auto p = veld::arlo::vuNeedlePoint (128.0f, 155.0f, 134.0f, t.value);
        EXPECT_NEAR (p.x, t.tipX, 0.7) << "value " << t.value;
    }
}

//==============================================================================
TEST (COldVuMeter2, StartsParkedNearZeroWithNothingRequested)
{
    // A fresh meter parks both needles, and both remembered values, at 0.05. The hold needle is
    // hidden and no reset is requested.
    RecordingMeter meter;
    EXPECT_EQ (meter.needleValue, 0.05f);
    EXPECT_EQ (meter.holdValue, 0.05f);
    EXPECT_EQ (meter.prevNeedleValue, 0.05f);
    EXPECT_EQ (meter.prevHoldValue, 0.05f);
    EXPECT_FALSE (meter.holdVisible);
    EXPECT_FALSE (meter.holdResetRequest);
    EXPECT_FALSE (meter.overResetRequest);
    EXPECT_EQ (meter.pivot, juce::Point<float> (128.0f, 155.0f));

    // Built without a placement, the meter keeps empty bounds and stores the four radii exactly as
    // passed.
    COldVuMeter2 unplaced (makeLedStrip(), { 1.0f, 2.0f }, 3.0f, 4.0f, 5.0f, 6.0f);
    EXPECT_TRUE (unplaced.getBounds().isEmpty()) << "the owner places the meter";
    EXPECT_EQ (unplaced.needleInnerRadius, 3.0f);
    EXPECT_EQ (unplaced.needleOuterRadius, 4.0f);
    EXPECT_EQ (unplaced.holdInnerRadius, 5.0f);
    EXPECT_EQ (unplaced.holdOuterRadius, 6.0f);
}

TEST (COldVuMeter2, DecodesItsOwnLedStripAndPaintsItsFrames)
{
    // This constructor takes no image, so the meter supplies its own LED sprite with the same 20
    // by 60 alpha layout.
    COldVuMeter2 meter ({ 128.0f, 155.0f }, 3.0f, 134.0f, 121.0f, 134.0f);
    meter.setBounds (0, 0, meterWidth, meterHeight);
    ASSERT_TRUE (meter.ledSprite.isValid());
    EXPECT_EQ (meter.ledSprite.getWidth(), 20);
    EXPECT_EQ (meter.ledSprite.getHeight(), 60);
    EXPECT_TRUE (meter.ledSprite.hasAlphaChannel());

    // Each state shows its own frame, pixel for pixel.
    const struct { float state; int frameY; } frames[] = { { -1.0f, 0 }, { 0.0f, 20 }, { 1.0f, 40 } };
    for (const auto& f : frames)
    {
        // At value 0 the needle points far to the left of the LED square, so the square shows only
        // the frame.
        meter.setValues (0.0f, 0.0f, 0.0f, f.state);
        const auto image = render (meter);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ (image.getPixelAt (181 + x, 90 + y), meter.ledSprite.getPixelAt (x, f.frameY + y))
                    << "state " << f.state << " at " << x << ", " << y;
    }
}

TEST (COldVuMeter2, SetValuesLimitsBothValuesAndKeepsTheLedStateAsGiven)
{
    // setValues keeps both values within -0.05..3.0. NaN and minus infinity go to -0.05, plus
    // infinity to 3.0. Paint later narrows the needle further, to 1.5.
    const struct { float in, stored; } limits[] = {
        { 0.3f, 0.3f }, { -0.03f, -0.03f }, { 2.0f, 2.0f }, { 3.0f, 3.0f }, { 5.0f, 3.0f }, { inf, 3.0f },
        { -0.05f, -0.05f }, { -1.0f, -0.05f }, { -inf, -0.05f }, { nan, -0.05f },
    };
    RecordingMeter meter;
    for (const auto& l : limits)
    {
        meter.setValues (l.in, 0.7f, 0.0f, -1.0f);
        EXPECT_EQ (meter.needleValue, l.stored) << "needle " << l.in;
        EXPECT_EQ (meter.holdValue, 0.7f);
        meter.setValues (0.7f, l.in, 0.0f, -1.0f);
        EXPECT_EQ (meter.holdValue, l.stored) << "hold " << l.in;
        EXPECT_EQ (meter.needleValue, 0.7f);
    }

    // The hold needle shows only when the flag is at least 1. NaN and negative flags hide it;
    // infinity shows it.
    const struct { float flag; bool visible; } flags[] = {
        { 0.0f, false }, { 0.999f, false }, { 1.0f, true }, { 2.0f, true }, { nan, false }, { -1.0f, false }, { inf, true },
    };
    for (const auto& f : flags)
    {
        meter.setValues (0.5f, 0.5f, f.flag, 0.0f);
        EXPECT_EQ (meter.holdVisible, f.visible) << "hold flag " << f.flag;
    }

    // The LED state is stored exactly as given, with no rounding, including 0.5, 7 and NaN.
    for (float led : { 1.0f, 0.0f, -1.0f, 0.5f, 7.0f })
    {
        meter.setValues (0.5f, 0.5f, 0.0f, led);
        EXPECT_EQ (meter.overLedState, led);
    }
    meter.setValues (0.5f, 0.5f, 0.0f, nan);
    EXPECT_TRUE (std::isnan (meter.overLedState));
}

//==============================================================================
TEST (COldVuMeter2, NeedleTipLiesWhereTheLawPutsIt)
{
    const struct { float value; double degrees; } cases[] = {
        { 0.0f, zeroDegrees }, { 1.0f, oneDegrees }, { 1.5f, endStopDegrees },
        { 2.0f, endStopDegrees }, { 3.0f, endStopDegrees }, { 5.0f, endStopDegrees }, { inf, endStopDegrees },
        { nan, parkDegrees }, { -1.0f, parkDegrees }, { -inf, parkDegrees }, { -0.05f, parkDegrees },
        { -0.03f, 136.5 + 91.0 * 0.03 / 1.44 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "value " << c.value);
        RecordingMeter meter;
        meter.setValues (c.value, 0.0f, 0.0f, 0.5f);
        const auto image = render (meter);
        expectNeedleAt (image, c.degrees);
        // Paint writes its limited value back. For example, 3.0 kept by setValues reads 1.5 after
        // one render.
        EXPECT_EQ (meter.needleValue, paintedValueFor (c.value)) << "paint stores the painted value back";
    }
}

TEST (COldVuMeter2, ValuesWrittenPastSetValuesStillPaint)
{
    RecordingMeter meter;
    meter.setValues (0.0f, 0.0f, 1.0f, 0.5f);
    // Writing the fields directly skips setValues' limits. Paint must still bring NaN to the park
    // angle and infinity to the end stop.
    meter.needleValue = nan;
    meter.holdValue = inf;
    const auto image = render (meter);

    expectNeedleAt (image, parkDegrees);
    EXPECT_TRUE (isHoldRed (pixel (image, pixelOnNeedle (endStopDegrees, 127.0))));
    EXPECT_EQ (meter.needleValue, -0.05f);
    EXPECT_EQ (meter.holdValue, 1.5f);

    // With a NaN and infinite pivot nothing at all may be drawn. LED state 0.5 draws no frame, so
    // any ink would have to come from a needle.
    RecordingMeter broken ({ nan, inf });
    broken.setValues (1.0f, 1.0f, 1.0f, 0.5f);
    const auto nothing = render (broken);
    for (int y = 0; y < meterHeight; ++y)
        for (int x = 0; x < meterWidth; ++x)
            ASSERT_TRUE (isClear (nothing.getPixelAt (x, y))) << "a broken geometry draws no needle";
}

TEST (COldVuMeter2, HoldNeedleIsDrawnInRedOnlyWhenVisible)
{
    const struct { float flag; bool visible; } flags[] = { { 0.0f, false }, { 0.999f, false }, { nan, false },
                                                           { 1.0f, true }, { 2.0f, true } };
    for (const auto& f : flags)
    {
        SCOPED_TRACE (testing::Message() << "hold flag " << f.flag);
        RecordingMeter meter;
        // The main needle at 0.2 (127.98 degrees) and the hold at 1.0 (77.75 degrees) are far
        // apart, so probes on the hold's angle cannot hit the main needle.
        meter.setValues (0.2f, 1.0f, f.flag, 0.5f);
        const auto image = render (meter);

        // Radii 122 to 132 lie within the hold's 121..134 span.
        for (double r : { 122.0, 127.0, 132.0 })
        {
            const auto c = pixel (image, pixelOnNeedle (oneDegrees, r));
            EXPECT_TRUE (f.visible ? isHoldRed (c) : isClear (c)) << "radius " << r;
        }
        EXPECT_TRUE (isClear (pixel (image, pixelOnNeedle (oneDegrees, 118.0)))) << "the hold needle starts at 121";
        EXPECT_TRUE (isBlackInk (pixel (image, pixelOnNeedle (127.98, 127.0)))) << "main needle at 0.2";
    }
}

TEST (COldVuMeter2, LedLiesBeneathTheNeedleWhichLiesBeneathTheHold)
{
    RecordingMeter meter;
    // Everything at the top: both needles at the end stop, the hold shown and the LED in its over
    // state.
    meter.setValues (1.5f, 1.5f, 1.0f, 1.0f);
    const auto image = render (meter);

    // At the end stop the needle crosses the LED.
    const auto acrossLed = pixelOnNeedle (endStopDegrees, 84.0);
    // At radius 84 the end-stop needle crosses the LED square. Black ink there means the needle is
    // drawn after the LED. The square's corner, away from the needle, still shows the over colour.
    // At radius 127 the main needle (which reaches 134) lies under the hold, so seeing red there
    // means the hold is drawn last.
    ASSERT_TRUE (Rect (181, 90, 20, 20).contains (acrossLed));
    EXPECT_TRUE (isBlackInk (pixel (image, acrossLed)));
    EXPECT_EQ (image.getPixelAt (181, 90), ledOverColour);
    EXPECT_TRUE (isHoldRed (pixel (image, pixelOnNeedle (endStopDegrees, 127.0))));
}

TEST (COldVuMeter2, LedFrameFollowsTheState)
{
    // Only the exact states -1, 0 and 1 draw a frame. Anything else leaves the square clear.
    const struct { float state; juce::Colour colour; bool drawn; } states[] = {
        { 1.0f, ledOverColour, true }, { 0.0f, ledLatchedColour, true }, { -1.0f, ledOffColour, true },
        { 0.5f, {}, false }, { -0.5f, {}, false }, { 2.0f, {}, false }, { nan, {}, false },
    };
    // The inside probes are the four corners and the centre of the 20 by 20 square at (181,90).
    // The outside probes lie one pixel past its edges.
    const juce::Point<int> inside[] = { { 181, 90 }, { 200, 90 }, { 181, 109 }, { 200, 109 }, { 191, 100 } };
    const juce::Point<int> outside[] = { { 180, 90 }, { 201, 109 }, { 181, 89 }, { 200, 110 } };

    for (const auto& s : states)
    {
        SCOPED_TRACE (testing::Message() << "LED state " << s.state);
        RecordingMeter meter;
        meter.setValues (0.0f, 0.0f, 0.0f, s.state);
        const auto image = render (meter);
        for (auto p : inside)
        {
            if (s.drawn)
                EXPECT_EQ (pixel (image, p), s.colour) << p.toString();
            else
                EXPECT_TRUE (isClear (pixel (image, p))) << p.toString();
        }
        for (auto p : outside)
            EXPECT_TRUE (isClear (pixel (image, p))) << p.toString();
    }
}

//==============================================================================
const Rect lowStrip (20, 20, 120, 96), midStrip (70, 20, 110, 96), highStrip (130, 20, 101, 96),
    wideStrip (20, 20, 220, 96), ledRect (181, 90, 20, 20);

// One needle move and the strip it must repaint.
struct Move
{
    float from, to;
    Rect strip;
};

// Bands split at 0.5 and 1.1. A move within one band repaints that band's strip; a move across a
// boundary repaints the wide strip. For example, 0.4 to 0.6 crosses 0.5 and gets the wide strip,
// while 1.1 to 3.0 stays high. A move to the same value still repaints its strip.
const Move moves[] = {
    { 0.4f, 0.6f, wideStrip }, { 0.6f, 1.0f, midStrip }, { 1.0f, 1.3f, wideStrip }, { 1.2f, 1.4f, highStrip },
    { 0.1f, 0.3f, lowStrip }, { -0.05f, 0.49f, lowStrip }, { 0.5f, 0.5f, midStrip }, { 0.49f, 0.5f, wideStrip },
    { 1.09f, 1.1f, wideStrip }, { 1.1f, 3.0f, highStrip }, { 1.4f, 0.2f, wideStrip }, { 0.3f, 0.3f, lowStrip },
};

TEST (COldVuMeter2Repaint, NeedleMovesRepaintTheirStripAndTheLed)
{
    for (const auto& m : moves)
    {
        SCOPED_TRACE (testing::Message() << m.from << " -> " << m.to);

        RecordingMeter hidden;
        hidden.setValues (m.from, m.from, 0.0f, -1.0f);
        // The first call records the from values as the previous ones. The second call then covers
        // the move from them. Repaints come in order: needle strip, hold strip if shown, then the
        // LED.
        hidden.repaintNeedleAreas();
        hidden.repaints.clear();
        hidden.setValues (m.to, m.to, 0.0f, -1.0f);
        hidden.repaintNeedleAreas();
        EXPECT_EQ (hidden.repaints, (std::vector<Rect> { m.strip, ledRect })) << "hold hidden: no hold strip";

        RecordingMeter shown;
        shown.setValues (m.from, m.from, 1.0f, -1.0f);
        shown.repaintNeedleAreas();
        shown.repaints.clear();
        // A flag of 2 counts as shown, as does 1.
        shown.setValues (m.to, m.to, 2.0f, -1.0f);
        shown.repaintNeedleAreas();
        EXPECT_EQ (shown.repaints, (std::vector<Rect> { m.strip, m.strip, ledRect }));
    }
}

TEST (COldVuMeter2Repaint, EachNeedleChoosesItsOwnStripAndBothAreRemembered)
{
    RecordingMeter meter;
    meter.setValues (0.3f, 0.3f, 1.0f, 0.0f);
    meter.repaintNeedleAreas();
    // The previous values still hold the start value of 0.05, and 0.3 is also in the low band, so
    // both strips are low.
    EXPECT_EQ (meter.repaints, (std::vector<Rect> { lowStrip, lowStrip, ledRect })) << "from the start values";

    // The needle moves 0.1 to 0.2 and stays low. The hold moves 1.2 to 1.0, crossing from high to
    // mid, and gets the wide strip.
    meter.setValues (0.1f, 1.2f, 1.0f, 0.0f);
    meter.repaintNeedleAreas();
    meter.repaints.clear();
    meter.setValues (0.2f, 1.0f, 1.0f, 0.0f);
    meter.repaintNeedleAreas();
    EXPECT_EQ (meter.repaints, (std::vector<Rect> { lowStrip, wideStrip, ledRect }));

    // A hidden hold needle is not repainted but its value is still remembered.
    meter.setValues (0.2f, 1.3f, 0.0f, 0.0f);
    meter.repaintNeedleAreas();
    meter.setValues (0.2f, 1.3f, 1.0f, 0.0f);
    meter.repaints.clear();
    meter.repaintNeedleAreas();
    EXPECT_EQ (meter.repaints, (std::vector<Rect> { lowStrip, highStrip, ledRect }));
    EXPECT_EQ (meter.prevNeedleValue, 0.2f);
    EXPECT_EQ (meter.prevHoldValue, 1.3f);
}

// Host automation may switch the hold off while the needles stay in their bands: the hold
// needle's last strip is repainted once, so every pixel it was drawn with is painted over, and
// after that no hold strip is asked for.
TEST (COldVuMeter2Repaint, AHiddenHoldNeedleIsPaintedOverOnceThenLeftAlone)
{
    const struct { float needle, shownHold, hiddenHold, shownFlag; Rect holdStrip; } cases[] = {
        { 0.8f, 1.3f, 1.3f, 2.0f, highStrip }, // infinite or held peak above a needle near 0 VU
        { 0.2f, 0.9f, 0.9f, 1.0f, midStrip },
        { 0.8f, 0.3f, 0.3f, 2.0f, lowStrip },
        { 0.8f, 1.3f, 0.3f, 1.0f, wideStrip }, // hidden and moved in the same tick
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "hold " << c.shownHold << " -> " << c.hiddenHold);
        RecordingMeter meter;
        meter.setValues (c.needle, c.shownHold, c.shownFlag, -1.0f);
        meter.repaintNeedleAreas();
        const auto shown = render (meter);

        meter.repaints.clear();
        meter.setValues (c.needle, c.hiddenHold, 0.0f, -1.0f);
        meter.repaintNeedleAreas();
        // Needle strip, the hold's last strip, then the LED.
        ASSERT_EQ (meter.repaints.size(), 3u);
        EXPECT_EQ (meter.repaints[1], c.holdStrip);
        // Each red pixel from the shown render must fall inside the strip repainted for the hold,
        // or it would stay on the face.
        for (int y = 0; y < meterHeight; ++y)
            for (int x = 0; x < meterWidth; ++x)
                if (isHoldRed (shown.getPixelAt (x, y)) && ! c.holdStrip.contains (x, y))
                    FAIL() << "hold ink at " << x << ", " << y << " is not repainted";

        // Mirrors the band edges 0.5 and 1.1 for a needle whose value has not changed.
        const auto stripOf = [] (float v) { return v < 0.5f ? lowStrip : (v >= 1.1f ? highStrip : midStrip); };
        // Two more unchanged ticks ask only for the needle strip and the LED. So the hidden hold
        // is painted over once, then left alone.
        for (int tick = 0; tick < 2; ++tick)
        {
            meter.repaints.clear();
            meter.repaintNeedleAreas();
            EXPECT_EQ (meter.repaints, (std::vector<Rect> { stripOf (c.needle), ledRect })) << "tick " << tick;
        }
    }
}

// A strip that misses part of a needle leaves a ghost of it behind on the face. Every value's
// needles lie inside the strip of its band, except that at the end stop the edge of both strokes
// spills into column 230, one past the high strip (a faint ghost pixel the strips accept).
TEST (COldVuMeter2Repaint, StripsHoldTheNeedlesOfTheirBand)
{
    const struct { float from, to; Rect strip; } bands[] = {
        { -0.05f, 0.49f, lowStrip }, { 0.5f, 1.09f, midStrip }, { 1.1f, 1.5f, highStrip },
    };
    for (const auto& b : bands)
    {
        // The small margin lets float steps of 0.01 still reach each band's top value.
        for (float v = b.from; v <= b.to + 1.0e-4f; v += 0.01f)
        {
            const auto allowed = b.strip == highStrip ? b.strip.withWidth (101) : b.strip;
            RecordingMeter meter;
            // LED state 0.5 draws no frame, so any ink outside the strip can only come from a
            // needle.
            meter.setValues (v, v, 1.0f, 0.5f);
            const auto image = render (meter);
            for (int y = 0; y < meterHeight; ++y)
                for (int x = 0; x < meterWidth; ++x)
                    if (image.getPixelAt (x, y).getAlpha() > 0 && ! allowed.contains (x, y))
                        FAIL() << "value " << v << ": ink at " << x << ", " << y << " outside " << b.strip.toString();
        }
    }
}

//==============================================================================
TEST (COldVuMeter2, AnyClickRaisesBothRequestsUntilConsumed)
{
    RecordingMeter meter;
    // Builds the event by hand from the desktop's main mouse source, so mouseDown runs without a
    // window or real input.
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    auto click = [&] (juce::Point<float> at, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        meter.mouseDown (juce::MouseEvent (source, at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &meter, &meter,
                                           now, at, now, 1, false));
    };

    // Left, right and shifted middle clicks, at an inner point, the corner and the LED's centre.
    // None of them is exempt.
    const struct { juce::Point<float> at; juce::ModifierKeys mods; } clicks[] = {
        { { 125.0f, 60.0f }, juce::ModifierKeys::leftButtonModifier },
        { { 0.0f, 0.0f }, juce::ModifierKeys::rightButtonModifier },
        { { 191.0f, 100.0f }, juce::ModifierKeys::middleButtonModifier | juce::ModifierKeys::shiftModifier },
    };
    for (const auto& c : clicks)
    {
        meter.holdResetRequest = meter.overResetRequest = false;
        click (c.at, c.mods);
        EXPECT_TRUE (meter.holdResetRequest);
        EXPECT_TRUE (meter.overResetRequest);
    }

    // The editor consumes one request; a further click raises it again and leaves the other raised.
    meter.holdResetRequest = false;
    click ({ 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_TRUE (meter.holdResetRequest);
    EXPECT_TRUE (meter.overResetRequest);
    EXPECT_TRUE (meter.repaints.empty()) << "a click changes no picture";
}
} // namespace
