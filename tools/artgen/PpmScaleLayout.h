#pragma once

// Where the PPM faces print their scale. Every mark is placed with the meter's own needle law
// (corra/PpmNeedleLaw.h), in the meter's coordinates (pivot 126, 149.8 on the left meter, 127,
// 149.8 on the right; the law adds the half pixel), so a needle at a value points at the mark
// that value reads. Shared by the generator and the artwork test.
//
// The law puts the marks 1 to 7 (-12 to +12 dB, 4 dB apart, mark 4 the reference) at 134.69,
// 119.69, 104.69, 89.69, 74.69, 59.69 and 44.69 degrees, anticlockwise from +x. In face
// coordinates the law's centres lie at (138.5, 166.3) and (404.5, 166.3).

#include "corra/PpmNeedleLaw.h"

namespace veld::artgen::ppmscale
{
// Radii from the pivot, in pixels. The needle reaches 121 and the hold mark spans 108..121, so
// both end in the tick band, below the figures.
constexpr float arcRadius = 110.0f;       // the scale's base line
constexpr float majorTickOuter = 124.0f;  // the marks 1..7 run arcRadius .. this
constexpr float minorTickOuter = 117.5f;  // the 2 dB steps between them
constexpr float overBandOuter = 113.5f;   // the band from mark 6 (+8 dB) to the stop
constexpr float figureRadius = 133.0f;    // centre line of the figures 1..7
constexpr float dbFigureRadius = 99.0f;   // centre line of the dB legends

constexpr int firstMark = 1, lastMark = 7;

// Where the meters lie on the 540 x 167 meter face.
constexpr int leftMeterX = 12;
constexpr int rightMeterX = 277;
constexpr int meterY = 16;

inline float pivotX (int meter) { return meter == 0 ? corra::kPpmPivotX : corra::kPpmRightPivotX; }
inline int meterX (int meter) { return meter == 0 ? leftMeterX : rightMeterX; }

// A point of the printed scale in meter coordinates: exactly where the needle law puts a needle
// of that value at that radius on that meter (0 left, 1 right).
inline corra::PpmNeedlePoint markPoint (int meter, double value, float radius)
{
    return corra::ppmNeedlePoint (pivotX (meter), corra::kPpmPivotY, radius, value);
}
} // namespace veld::artgen::ppmscale
