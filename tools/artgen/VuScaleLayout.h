#pragma once

// Where the VU face prints its scale. Every mark is placed with the meter's own needle law
// (arlo/VuNeedleLaw.h), in the meter's coordinates (pivot 128, 155; the law adds the half pixel),
// so a needle at a value points at the mark that value reads. Shared by the generator and the
// artwork test.
//
// The law puts the printed marks at these angles (degrees, anticlockwise from +x):
//   -20 VU 132.79, -10 121.74, -7 114.16, -5 107.06, -3 97.68, -2 91.93, -1 85.33,
//   0 VU 77.75, +1 69.05, +2 59.05, +3 47.58;
//   0 % 136.5, 20 % 127.98, 40 % 116.94, 60 % 104.67, 80 % 91.55, 100 % 77.75.
// A value v reads 20 log10 (v) VU and 100 v percent.

#include "arlo/VuNeedleLaw.h"

namespace veld::artgen::vuscale
{
// Radii from the pivot, in pixels. The needle reaches 134, the hold needle spans 121..134, so
// both cross the tick band and stop just short of the figures.
constexpr float arcRadius = 120.0f;          // the scale's base line
constexpr float majorTickOuter = 128.5f;     // black major ticks run arcRadius .. this
constexpr float zeroTickOuter = 130.5f;      // the 0 VU tick is a little longer
constexpr float minorTickOuter = 125.0f;
constexpr float redBandOuter = 125.0f;       // red zone band: arcRadius .. this, 0 VU .. +3 VU
constexpr float redTickOuter = 130.5f;       // red major ticks reach beyond the band
constexpr float redMinorTickOuter = 127.5f;
constexpr float vuFigureRadius = 138.5f;     // centre line of the VU figures
constexpr float percentMajorInner = 112.5f;  // percentage ticks run inwards from the arc
constexpr float percentMinorInner = 115.5f;
constexpr float percentFigureRadius = 106.0f;

constexpr double majorVu[] = { -20.0, -10.0, -7.0, -5.0, -3.0, -2.0, -1.0, 0.0, 1.0, 2.0, 3.0 };
constexpr double minorVu[] = { -15.0, -9.0, -8.0, -6.0, -4.0, -2.5, -1.5, -0.5, 0.5, 1.5, 2.5 };
constexpr int majorPercent[] = { 0, 20, 40, 60, 80, 100 };
constexpr int minorPercent[] = { 10, 30, 50, 70, 90 };

// Where the meters lie on the 540 x 167 meter face; the backlight frame covers 250 x 122 from there.
constexpr int leftMeterX = 12;
constexpr int rightMeterX = 277;
constexpr int meterY = 16;
constexpr int backlightWidth = 250;
constexpr int backlightHeight = 122;
constexpr int backlightLevels = 5;

inline double valueForPercent (double percent) { return percent / 100.0; }

// A point of the printed scale in meter coordinates: exactly where the needle law puts a needle
// of that value at that radius.
inline arlo::VuNeedlePoint markPoint (double value, float radius)
{
    return arlo::vuNeedlePoint (arlo::kVuPivotX, arlo::kVuPivotY, radius, value);
}
} // namespace veld::artgen::vuscale
