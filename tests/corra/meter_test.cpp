// The PPM needle meter, checked by painting it into an image and looking at pixels, and by
// recording the areas it asks to repaint.
#include "corra/COldVuMeter2.h"
#include "corra/PpmNeedleLaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
using veld::corra::COldVuMeter2;
using veld::corra::ppmNeedleAngleDegrees;
using Rect = juce::Rectangle<int>;

// Non-finite inputs used to probe how setValues and painting sanitise values.
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

// Meter size as the faces place it. Each pixel check below uses these local coordinates.
constexpr int meterWidth = 250, meterHeight = 115;
// floorDegrees is the law's angle at the lowest stored value, 0.16. stopDegrees is the angle every
// value from 6.25 upward reaches.
constexpr double floorDegrees = 149.38, stopDegrees = 30.0;

// Exact colours expected for the needle and hold mark at fully opaque pixels.
const juce::Colour needleColour (229, 218, 202), holdColour (255, 0, 0);

// One solid colour per LED frame, none of them like the needle or the hold mark.
const juce::Colour ledOffColour (0xff2040ff), ledLatchedColour (0xff20c040), ledOverColour (0xffffc000);

// Stacks three 20x20 frames vertically: off at y 0, latched at y 20, over at y 40.
juce::Image makeLedStrip()
{
    juce::Image strip (juce::Image::ARGB, 20, 60, true);
    juce::Graphics g (strip);
    const juce::Colour colours[] = { ledOffColour, ledLatchedColour, ledOverColour };
    for (int frame = 0; frame < 3; ++frame)
    {
        g.setColour (colours[frame]);
        g.fillRect (0, 20 * frame, 20, 20);
    }
    return strip;
}

// A meter as the faces place it (left pivot 126 or right pivot 127), recording every repaint it
// asks for, then letting the framework have it as usual.
struct RecordingMeter : COldVuMeter2
{
    // The needle runs from radius 3 to outerRadius, and the hold mark from 108 to outerRadius. The
    // parent offset 12, 16 does not affect local rendering.
    explicit RecordingMeter (float pivotX = 126.0f, float outerRadius = 121.0f)
        : COldVuMeter2 (makeLedStrip(), { pivotX, 149.8f }, 3.0f, outerRadius, 108.0f, outerRadius)
    {
        setBounds (12, 16, meterWidth, meterHeight);
    }

    // Records first, then forwards, so the real invalidation still happens.
    void repaintArea (Rect area) override
    {
        repaints.push_back (area);
        COldVuMeter2::repaintArea (area);
    }

    std::vector<Rect> repaints;
};

juce::Image render (COldVuMeter2& meter)
{
    juce::Image image (juce::Image::ARGB, meter.getWidth(), meter.getHeight(), true);
    juce::Graphics g (image);
    meter.paintEntireComponent (g, true);
    return image;
}

// Screen y grows downward, hence the minus on the sine. Adding 0.5 and flooring rounds to the
// nearest pixel. For example, pivot (126, 149.8) at 90 degrees and radius 100 gives (126, 50).
juce::Point<int> pixelOnNeedle (const COldVuMeter2& meter, double degrees, double radius)
{
    const double a = juce::degreesToRadians (degrees);
    return { (int) std::floor (meter.pivot.x + 0.5 + radius * std::cos (a)),
             (int) std::floor (meter.pivot.y + 0.5 - radius * std::sin (a)) };
}

// The needle colour (229, 218, 202) passes. The hold red and all three LED colours fail on at
// least one channel.
bool isNeedleInk (juce::Colour c)
{
    return c.getAlpha() > 100 && c.getRed() > 150 && c.getGreen() > 140 && c.getBlue() > 120;
}

// Pure red (255, 0, 0) passes. The needle colour fails on green.
bool isHoldRed (juce::Colour c)
{
    return c.getAlpha() > 100 && c.getRed() > 200 && c.getGreen() < 15 && c.getBlue() < 15;
}

bool isClear (juce::Colour c)
{
    return c.getAlpha() < 20;
}

// Needle drawn along this angle: ink along it up to the tip at radius 121, nothing past the tip
// and nothing a few degrees to either side (only what lies inside the meter's bounds is seen).
void expectNeedleAt (const COldVuMeter2& meter, const juce::Image& image, double degrees)
{
    // The pivot sits below the 115-row bounds, so at shallow angles the inner radii fall outside
    // the image. At least two of the three samples must still be visible and inked.
    int inked = 0;
    for (double r : { 70.0, 95.0, 119.0 })
    {
        const auto p = pixelOnNeedle (meter, degrees, r);
        if (! image.getBounds().contains (p))
            continue; // cut off at the meter's lower edge
        EXPECT_TRUE (isNeedleInk (image.getPixelAt (p.x, p.y))) << "radius " << r;
        ++inked;
    }
    EXPECT_GE (inked, 2);
    // Just past the tip, and 3 degrees to either side at radius 100, must be transparent, so a
    // wrong angle or an overlong needle fails.
    for (const auto& probe : { std::pair { degrees, 124.5 }, std::pair { degrees + 3.0, 100.0 }, std::pair { degrees - 3.0, 100.0 } })
    {
        const auto p = pixelOnNeedle (meter, probe.first, probe.second);
        EXPECT_TRUE (isClear (image.getPixelAt (p.x, p.y))) << probe.first << " degrees, radius " << probe.second;
    }
}

//==============================================================================
TEST (PpmNeedleLaw, PointsAtTheAnglesOfTheScaleAndHoldsBetweenTheStops)
{
    // Below 0.16 the law itself returns 150 degrees, not the floor angle. The meter clamps values
    // to 0.16 before using the law, so its needle rests at 149.38. Marks 1 to 7 step 15 degrees,
    // with mark 4 at value 1.0.
    const struct { double value, degrees; } cases[] = {
        { 0.16, 149.38 }, { 0.5, 112.27 }, { 1.0, 89.69 }, { 1.1, 86.59 }, { 2.0, 67.11 }, { 4.0, 44.54 },
        { 6.25, 30.0 }, { 10.0, 30.0 }, { 40.0, 30.0 }, { 0.1, 150.0 }, { 0.0, 150.0 },
        // the printed marks 1..7, 15 degrees apart
        { veld::corra::ppmMarkValue (1), 134.69 }, { veld::corra::ppmMarkValue (2), 119.69 },
        { veld::corra::ppmMarkValue (3), 104.69 }, { veld::corra::ppmMarkValue (4), 89.69 },
        { veld::corra::ppmMarkValue (5), 74.69 }, { veld::corra::ppmMarkValue (6), 59.69 },
        { veld::corra::ppmMarkValue (7), 44.69 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (ppmNeedleAngleDegrees (c.value), c.degrees, 0.006) << "value " << c.value;

    // The law passes NaN through. Keeping it off the scale is left to the meter, as the tip test
    // below shows.
    EXPECT_TRUE (std::isnan (veld::corra::ppmNeedleAngle (std::nan (""))));

    // Sampled in 1% steps over the live range: each angle must be strictly smaller than the one
    // before.
    double previous = ppmNeedleAngleDegrees (0.16);
    for (double v = 0.161; v <= 6.25; v *= 1.01)
    {
        const double now = ppmNeedleAngleDegrees (v);
        ASSERT_LT (now, previous) << "the needle turns one way only, value " << v;
        previous = now;
    }
}

//==============================================================================
TEST (PpmMeter, ShowsItsConstructionValuesUntilTheFirstTick)
{
    RecordingMeter meter;
    EXPECT_EQ (meter.needleValue, 0.19f);
    EXPECT_EQ (meter.holdValue, 0.19f);
    EXPECT_EQ (meter.prevNeedleValue, 0.19f);
    EXPECT_EQ (meter.prevHoldValue, 0.19f);
    EXPECT_EQ (meter.overLedState, -1.0f);
    EXPECT_FALSE (meter.holdVisible);
    EXPECT_FALSE (meter.holdResetRequest);
    EXPECT_FALSE (meter.overResetRequest);

    // Needle at 143.78 degrees, no hold mark, the LED's off frame.
    const auto image = render (meter);
    // The construction value 0.19 puts the needle at 143.78 degrees. The hold mark is hidden, so
    // nothing along it is red.
    expectNeedleAt (meter, image, 143.78);
    for (double r : { 110.0, 115.0, 119.0 })
    {
        const auto p = pixelOnNeedle (meter, 143.78, r);
        EXPECT_FALSE (isHoldRed (image.getPixelAt (p.x, p.y)));
    }
    // (215, 20) lies inside the LED rectangle 210, 14, 20 by 20, which shows its off frame for
    // state -1.
    EXPECT_EQ (image.getPixelAt (215, 20), ledOffColour);

    // The six arguments store, in order, the strip, the pivot, needle inner and outer radius, and
    // hold inner and outer radius. Bounds stay empty until an owner sets them.
    COldVuMeter2 unplaced (makeLedStrip(), { 1.0f, 2.0f }, 3.0f, 4.0f, 5.0f, 6.0f);
    EXPECT_TRUE (unplaced.getBounds().isEmpty()) << "the owner places the meter";
    EXPECT_EQ (unplaced.pivot, juce::Point<float> (1.0f, 2.0f));
    EXPECT_EQ (unplaced.needleInnerRadius, 3.0f);
    EXPECT_EQ (unplaced.needleOuterRadius, 4.0f);
    EXPECT_EQ (unplaced.holdInnerRadius, 5.0f);
    EXPECT_EQ (unplaced.holdOuterRadius, 6.0f);
}

TEST (PpmMeter, DecodesItsOwnLedStripAndPaintsItsFramesOnTheLedsPlace)
{
    // The constructor without a strip decodes a built-in 20x60 strip with alpha.
    COldVuMeter2 meter ({ 126.0f, 149.8f }, 3.0f, 121.0f, 108.0f, 121.0f);
    meter.setBounds (0, 0, meterWidth, meterHeight);
    ASSERT_TRUE (meter.ledSprite.isValid());
    EXPECT_EQ (meter.ledSprite.getBounds(), Rect (0, 0, 20, 60));
    EXPECT_TRUE (meter.ledSprite.hasAlphaChannel());

    // Each truncated state selects the frame at 20 * (state + 1) rows, copied pixel for pixel to
    // 210, 14.
    const struct { float state; int frameY; } frames[] = { { -1.0f, 0 }, { 0.0f, 20 }, { 1.0f, 40 } };
    for (const auto& f : frames)
    {
        meter.setValues (0.2f, f.state, 0.2f);
        const auto image = render (meter);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                ASSERT_EQ (image.getPixelAt (210 + x, 14 + y), meter.ledSprite.getPixelAt (x, f.frameY + y))
                    << "state " << f.state << " at " << x << ", " << y;
    }
}

TEST (PpmMeter, SetValuesTakesNeedleLedAndHoldInThatOrder)
{
    // Needle and hold are clamped to 0.16..32. Zero, negatives, tiny values, -inf and NaN all go
    // to 0.16, while inf goes to 32.
    const struct { float in, stored; } limits[] = {
        { 0.5f, 0.5f }, { 0.16f, 0.16f }, { 32.0f, 32.0f }, { 40.0f, 32.0f }, { inf, 32.0f },
        { 0.0f, 0.16f }, { -1.0f, 0.16f }, { 1.0e-12f, 0.16f }, { -inf, 0.16f }, { nan, 0.16f },
    };
    // Each setValues call must leave the other value exactly as given, proving the argument order.
    RecordingMeter meter;
    for (const auto& l : limits)
    {
        meter.setValues (l.in, -1.0f, 0.7f);
        EXPECT_EQ (meter.needleValue, l.stored) << "needle " << l.in;
        EXPECT_EQ (meter.holdValue, 0.7f);
        meter.setValues (0.7f, -1.0f, l.in);
        EXPECT_EQ (meter.holdValue, l.stored) << "hold " << l.in;
        EXPECT_EQ (meter.needleValue, 0.7f);
    }

    // Truncated toward zero; what is no integer in range stays what it is and shows no LED.
    const struct { float in, stored; } leds[] = {
        { 1.0f, 1.0f }, { 1.9f, 1.0f }, { 0.5f, 0.0f }, { -0.5f, 0.0f }, { -1.0f, -1.0f }, { -1.7f, -1.0f },
        { 2.0f, 2.0f }, { -2.5f, -2.0f }, { 1.0e30f, 1.0e30f },
    };
    for (const auto& l : leds)
    {
        meter.setValues (0.5f, l.in, 0.5f);
        EXPECT_EQ (meter.overLedState, l.stored) << "LED " << l.in;
    }
    // NaN is not an integer in range, so it is stored unchanged.
    meter.setValues (0.5f, nan, 0.5f);
    EXPECT_TRUE (std::isnan (meter.overLedState));

    meter.holdVisible = true;
    meter.setValues (0.5f, 0.0f, 0.5f);
    EXPECT_TRUE (meter.holdVisible) << "the editor sets the hold mark's visibility, not setValues";
}

//==============================================================================
TEST (PpmMeter, NeedleTipLiesWhereTheLawPutsItOnBothMeters)
{
    // Values at or below the floor, and NaN, must rest at the floor angle. Values at 10 and 40
    // must stop at 30 degrees, on both pivots. The hold mark stays hidden, so it cannot tint the
    // samples.
    const struct { float value; double degrees; } cases[] = {
        { 0.16f, floorDegrees }, { 0.5f, 112.27 }, { 1.0f, 89.69 }, { 2.0f, 67.11 }, { 4.0f, 44.54 },
        { 10.0f, stopDegrees }, { 40.0f, stopDegrees }, { 0.0f, floorDegrees }, { -1.0f, floorDegrees },
        { nan, floorDegrees },
    };
    for (float pivotX : { 126.0f, 127.0f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (testing::Message() << "pivot " << pivotX << ", value " << c.value);
            RecordingMeter meter (pivotX);
            meter.setValues (c.value, 0.5f, 0.16f);
            expectNeedleAt (meter, render (meter), c.degrees);
        }
}

// Fields written directly, bypassing setValues, are clamped when painted. After render they hold
// 0.16 and 32, so painting writes the sanitised values back.
TEST (PpmMeter, ValuesWrittenPastSetValuesStillPaintOnTheScale)
{
    RecordingMeter meter;
    meter.setValues (1.0f, 0.5f, 1.0f);
    meter.needleValue = nan;
    meter.holdValue = inf;
    meter.holdVisible = true;
    const auto image = render (meter);
    expectNeedleAt (meter, image, floorDegrees);
    const auto p = pixelOnNeedle (meter, stopDegrees, 115.0);
    EXPECT_TRUE (isHoldRed (image.getPixelAt (p.x, p.y)));
    EXPECT_EQ (meter.needleValue, 0.16f);
    EXPECT_EQ (meter.holdValue, 32.0f);
}

// Colours exactly, thicknesses from the ink across one row of an almost upright stroke.
TEST (PpmMeter, NeedleIsLightAndHoldMarkRedWithTheirThicknesses)
{
    // Sums alpha across columns 100..149 of one row for pixels whose opaque colour passes the
    // test. For a near-vertical stroke that sum approximates its width in pixels. The last fully
    // opaque match is kept to check the exact colour.
    const auto inkAcross = [] (const juce::Image& image, int y, bool (*isInk) (juce::Colour)) {
        double coverage = 0.0;
        juce::Colour full;
        for (int x = 100; x < 150; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            if (c.getAlpha() > 0 && isInk (c.withAlpha ((juce::uint8) 255)))
            {
                coverage += c.getAlpha() / 255.0;
                if (c.getAlpha() == 255)
                    full = c;
            }
        }
        return std::pair { coverage, full };
    };

    RecordingMeter meter;
    meter.holdVisible = true;
    meter.setValues (1.0f, 0.5f, 1.0f); // both at 89.69 degrees, almost upright
    const auto image = render (meter);

    // Row 60 is about radius 90, inside the needle but below the hold mark's 108..121 span.
    const auto needle = inkAcross (image, 60, [] (juce::Colour c) { return isNeedleInk (c); });
    EXPECT_NEAR (needle.first, 2.4, 0.1);
    EXPECT_EQ (needle.second, needleColour);

    // The hold mark alone, the needle resting at the floor.
    meter.setValues (0.16f, 0.5f, 1.0f);
    // Row 36 is about radius 114, inside the hold span. With the needle at the floor angle, its
    // line passes far left of columns 100..149.
    const auto hold = inkAcross (render (meter), 36, [] (juce::Colour c) { return isHoldRed (c); });
    EXPECT_NEAR (hold.first, 2.8, 0.1);
    EXPECT_EQ (hold.second, holdColour);

    meter.holdVisible = false;
    EXPECT_EQ (inkAcross (render (meter), 36, [] (juce::Colour c) { return isHoldRed (c); }).first, 0.0);
}

// Needle, then hold mark, then LED: with a pivot under the LED all three cross there.
TEST (PpmMeter, HoldMarkLiesOverTheNeedleAndTheLedOverBoth)
{
    // A pivot at x 219.5 with radius 130 sends both strokes up through the LED at 210..229. The
    // hold span 108..130 reaches rows 20 to 41.
    COldVuMeter2 meter (makeLedStrip(), { 219.5f, 149.8f }, 3.0f, 130.0f, 108.0f, 130.0f);
    meter.setBounds (0, 0, meterWidth, meterHeight);
    meter.holdVisible = true;
    meter.setValues (1.1f, 1.0f, 1.0f); // 86.6 and 89.7 degrees: both cross row 40
    auto image = render (meter);
    EXPECT_EQ (image.getPixelAt (220, 20), ledOverColour) << "LED over both";
    EXPECT_TRUE (isHoldRed (image.getPixelAt (220, 40)));

    meter.setValues (1.0f, 1.0f, 1.0f);
    image = render (meter);
    // With both at the same angle, the exact hold colour on top shows the mark is painted after
    // the needle.
    EXPECT_EQ (image.getPixelAt (220, 40), holdColour) << "hold mark over the needle";
}

TEST (PpmMeter, LedFrameFollowsTheTruncatedState)
{
    // Only truncated states -1, 0 and 1 select a frame. 2, -3 and NaN leave the LED's area
    // transparent.
    const struct { float state; juce::Colour colour; bool drawn; } states[] = {
        { 1.0f, ledOverColour, true }, { 1.9f, ledOverColour, true }, { 0.5f, ledLatchedColour, true },
        { 0.0f, ledLatchedColour, true }, { -1.0f, ledOffColour, true }, { 2.0f, {}, false }, { nan, {}, false },
        { -3.0f, {}, false },
    };
    for (const auto& s : states)
    {
        SCOPED_TRACE (testing::Message() << "LED state " << s.state);
        RecordingMeter meter;
        meter.setValues (0.16f, s.state, 0.16f);
        const auto image = render (meter);
        for (juce::Point<int> p : { juce::Point<int> { 210, 14 }, { 229, 33 }, { 220, 24 } })
            EXPECT_TRUE (s.drawn ? image.getPixelAt (p.x, p.y) == s.colour : isClear (image.getPixelAt (p.x, p.y)));
        // Pixels just outside each edge of 210, 14, 20 by 20 stay clear, so nothing spills outside
        // the LED's rectangle.
        for (juce::Point<int> p : { juce::Point<int> { 209, 14 }, { 230, 33 }, { 210, 13 }, { 229, 34 } })
            EXPECT_TRUE (isClear (image.getPixelAt (p.x, p.y))) << p.toString();
    }
}

//==============================================================================
const Rect lowStrip (20, 28, 120, 87), midStrip (70, 28, 110, 87), highStrip (120, 28, 115, 87),
    wideStrip (18, 28, 217, 87), ledRect (210, 14, 20, 20);

TEST (PpmMeterRepaint, EachMoveRepaintsTheStripOfItsBandsAndTheLed)
{
    // A move inside one band repaints that band's strip. Any move that crosses a band boundary,
    // even 0.49 to 0.5, repaints the wide strip.
    const struct { float from, to; Rect strip; } moves[] = {
        { 0.4f, 0.6f, wideStrip }, { 1.0f, 3.0f, wideStrip }, { 0.6f, 1.0f, midStrip }, { 2.0f, 4.0f, highStrip },
        { 0.16f, 0.49f, lowStrip }, { 0.49f, 0.5f, wideStrip }, { 1.09f, 1.1f, wideStrip }, { 1.1f, 32.0f, highStrip },
        { 0.5f, 0.5f, midStrip }, { 4.0f, 0.2f, wideStrip },
    };
    for (const auto& m : moves)
    {
        SCOPED_TRACE (testing::Message() << m.from << " -> " << m.to);

        RecordingMeter hidden;
        hidden.setValues (m.from, -1.0f, m.from);
        // The first call records the starting values as the previous ones. Clearing afterwards
        // leaves only the move's own repaints.
        hidden.repaintNeedleAreas();
        hidden.repaints.clear();
        hidden.setValues (m.to, -1.0f, m.to);
        hidden.repaintNeedleAreas();
        EXPECT_EQ (hidden.repaints, (std::vector<Rect> { m.strip, ledRect })) << "a hidden hold mark: no strip";

        RecordingMeter shown;
        shown.holdVisible = true;
        shown.setValues (m.from, -1.0f, m.from);
        shown.repaintNeedleAreas();
        shown.repaints.clear();
        shown.setValues (m.to, -1.0f, m.to);
        shown.repaintNeedleAreas();
        // The order is the needle's strip, then the hold mark's strip when shown, then the LED
        // rectangle.
        EXPECT_EQ (shown.repaints, (std::vector<Rect> { m.strip, m.strip, ledRect }));
    }
}

// A strip that misses part of a needle leaves a ghost of it behind on the face. On both meters
// every value's needle and hold mark lie inside the strip of its band, the 30 degree stop included.
TEST (PpmMeterRepaint, StripsHoldTheNeedlesOfTheirBandOnBothMeters)
{
    const struct { float from, to; Rect strip; } bands[] = {
        { 0.16f, 0.499f, lowStrip }, { 0.5f, 1.099f, midStrip }, { 1.1f, 32.0f, highStrip },
    };
    for (float pivotX : { 126.0f, 127.0f })
        for (const auto& b : bands)
        {
            std::vector<float> values;
            // Samples each band in 3% steps and then its upper end exactly, so the 30-degree stop
            // is covered too.
            for (float v = b.from; v < b.to; v *= 1.03f)
                values.push_back (v);
            values.push_back (b.to);
            for (float v : values)
            {
                RecordingMeter meter (pivotX);
                meter.holdVisible = true;
                meter.setValues (v, 2.0f, v); // no LED: its own rectangle is repainted apart
                const auto image = render (meter);
                for (int y = 0; y < meterHeight; ++y)
                    for (int x = 0; x < meterWidth; ++x)
                        if (image.getPixelAt (x, y).getAlpha() > 0 && ! b.strip.contains (x, y))
                            FAIL() << "pivot " << pivotX << ", value " << v << ": ink at " << x << ", " << y
                                   << " outside " << b.strip.toString();
            }
        }
}

// Host automation may switch the hold off while the needles stay in their bands: the mark's last
// strip is repainted once, covering every pixel it was drawn with, and then no more.
TEST (PpmMeterRepaint, AHiddenHoldMarkIsPaintedOverOnceThenLeftAlone)
{
    // The last case hides the mark while its value jumps from the high band (40 clamps to 32) to
    // the low band. The repaint must then span both, using the wide strip.
    const struct { float needle, shownHold, hiddenHold; Rect holdStrip; } cases[] = {
        { 1.0f, 4.0f, 4.0f, highStrip }, { 0.3f, 0.8f, 0.8f, midStrip }, { 1.0f, 0.3f, 0.3f, lowStrip },
        { 1.0f, 40.0f, 0.3f, wideStrip },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "hold " << c.shownHold << " -> " << c.hiddenHold);
        RecordingMeter meter;
        meter.holdVisible = true;
        meter.setValues (c.needle, -1.0f, c.shownHold);
        meter.repaintNeedleAreas();
        const auto shown = render (meter);

        meter.repaints.clear();
        meter.holdVisible = false;
        meter.setValues (c.needle, -1.0f, c.hiddenHold);
        meter.repaintNeedleAreas();
        // On the tick that hides the mark: needle strip, the mark's last strip and the LED, three
        // in all.
        ASSERT_EQ (meter.repaints.size(), 3u);
        EXPECT_TRUE (std::find (meter.repaints.begin(), meter.repaints.end(), c.holdStrip) != meter.repaints.end());
        for (int y = 0; y < meterHeight; ++y)
            for (int x = 0; x < meterWidth; ++x)
                if (isHoldRed (shown.getPixelAt (x, y)) && ! c.holdStrip.contains (x, y))
                    FAIL() << "hold ink at " << x << ", " << y << " is not repainted";

        meter.repaints.clear();
        meter.repaintNeedleAreas();
        // Once hidden, later ticks drop the hold strip.
        EXPECT_EQ (meter.repaints.size(), 2u) << "needle strip and LED only";
    }
}

//==============================================================================
TEST (PpmMeter, AnyClickRaisesBothRequestsAndChangesNoPicture)
{
    RecordingMeter meter;
    const auto now = juce::Time::getCurrentTime();
    // Left and right buttons alike set both reset requests. Neither press asks for a repaint.
    for (auto mods : { juce::ModifierKeys::leftButtonModifier, juce::ModifierKeys::rightButtonModifier })
    {
        meter.holdResetRequest = meter.overResetRequest = false;
        const juce::Point<float> at (125.0f, 60.0f);
        meter.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f,
                                           0.0f, 0.0f, 0.0f, &meter, &meter, now, at, now, 1, false));
        EXPECT_TRUE (meter.holdResetRequest);
        EXPECT_TRUE (meter.overResetRequest);
    }
    EXPECT_TRUE (meter.repaints.empty());
}
} // namespace
