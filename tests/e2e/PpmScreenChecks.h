#pragma once

// Reading PPM movements on screenshots of the stereo and mono PPM windows: the needle's angle and
// the red hold mark, measured from the pixels that differ from the face artwork behind them. The
// mono window carries the stereo window's left meter at the same place, so meter 0 serves both.

#include "corra/PpmNeedleLaw.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace veld::e2e
{
// The PPM meters on a face: bounds, and pivots in face coordinates (meter origin + pivot).
inline juce::Rectangle<int> ppmMeterArea (int meter) { return { meter == 0 ? 12 : 277, 16, 250, 115 }; }
inline juce::Point<double> ppmPivot (int meter)
{
    return { ppmMeterArea (meter).getX() + (meter == 0 ? veld::corra::kPpmPivotX : veld::corra::kPpmRightPivotX) + 0.5,
             16 + veld::corra::kPpmPivotY + 0.5 };
}
inline juce::Rectangle<int> ppmLedArea (int meter) { return { ppmMeterArea (meter).getX() + 210, 30, 20, 20 }; }

// A pixel's distance from the face behind it, summed over the colour channels.
inline int inkAt (const juce::Image& editor, const juce::Image& face, int x, int y)
{
    const auto p = editor.getPixelAt (x, y), q = face.getPixelAt (x, y);
    return std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen()) + std::abs (p.getBlue() - q.getBlue());
}

// The needle's angle in degrees on a meter, from the pixels that differ from the face (weighted
// by how much), between the needle's radii and off the LED and the hold marks' red; NaN when
// there is no needle.
inline double ppmNeedleAngle (const juce::Image& editor, int meter, const juce::Image& face)
{
    const auto area = ppmMeterArea (meter);
    const auto pivot = ppmPivot (meter);
    double weightSum = 0.0, angleSum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = editor.getPixelAt (x, y);
            if (ppmLedArea (meter).contains (x, y) || (p.getRed() > 150 && p.getGreen() < 90))
                continue;
            const int d = inkAt (editor, face, x, y);
            const double dx = x + 0.5 - pivot.x, dy = pivot.y - (y + 0.5);
            const double radius = std::hypot (dx, dy);
            if (d < 60 || radius < 20.0 || radius > 123.0)
                continue;
            weightSum += d;
            angleSum += d * std::atan2 (dy, dx) * 180.0 / juce::MathConstants<double>::pi;
        }
    return weightSum > 2000.0 ? angleSum / weightSum : std::nan ("");
}

// Red hold-mark pixels on a meter (not the face's own red) within `window` degrees of an angle, in
// the mark's ring.
inline int ppmHoldMarkPixels (const juce::Image& editor, int meter, const juce::Image& face, double degrees,
                              double window = 4.0)
{
    const auto area = ppmMeterArea (meter);
    const auto pivot = ppmPivot (meter);
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = editor.getPixelAt (x, y);
            const double dx = x + 0.5 - pivot.x, dy = pivot.y - (y + 0.5);
            const double radius = std::hypot (dx, dy), a = std::atan2 (dy, dx) * 180.0 / juce::MathConstants<double>::pi;
            if (radius >= 106.0 && radius <= 123.0 && std::abs (a - degrees) <= window && p.getRed() > 200
                && p.getGreen() < 60 && p.getBlue() < 60 && inkAt (editor, face, x, y) > 60)
                ++count;
        }
    return count;
}

// The angle a level in dB relative to the reference shows at.
inline double angleOfDb (double db)
{
    return veld::corra::ppmNeedleAngleDegrees (veld::corra::ppmValueForDb (db));
}
} // namespace veld::e2e
