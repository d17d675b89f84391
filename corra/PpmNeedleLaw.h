#pragma once

// The PPM needle law: where a needle points for a display value. The meter draws its needle and
// hold mark with it and the face artwork prints its scale with it, so a needle at a value points
// at the mark that value reads. Pure and header-only, so tools and tests use exactly the meter's
// arithmetic.

#include <cmath>

namespace veld::corra
{
// Display values are levels relative to the reference level: 1 is the reference (mark 4), each
// factor of 10 is 20 dB. The scale spreads 48 dB over 180 degrees, 3.75 degrees per dB.
constexpr float kPpmFloorValue = 0.16f;  // the lowest value the meter shows
constexpr float kPpmMaxValue = 32.0f;    // the highest value it takes (drawn at the 30 degree stop)
constexpr float kPpmStartValue = 0.19f;  // needle and hold until the first tick

// The geometry both PPM faces give their meters (meter coordinates, 250 x 115 bounds).
constexpr float kPpmPivotX = 126.0f;      // the left (or only) meter
constexpr float kPpmRightPivotX = 127.0f; // the right meter of the stereo face
constexpr float kPpmPivotY = 149.8f;
constexpr float kPpmNeedleInnerRadius = 3.0f;
constexpr float kPpmNeedleOuterRadius = 121.0f;
constexpr float kPpmHoldInnerRadius = 108.0f;
constexpr float kPpmHoldOuterRadius = 121.0f;
constexpr int kPpmMeterWidth = 250;
constexpr int kPpmMeterHeight = 115;

// The over LED's 20 x 20 place in the meter.
constexpr int kPpmLedX = 210;
constexpr int kPpmLedY = 14;

// Needle angle in radians, anticlockwise from the direction of increasing x as seen on screen:
// pi - 20 log10 (16 v) pi / 48, evaluated left to right, then held between the stops at 30 and
// 150 degrees. 1 points at 89.69 degrees, 0.16 at 149.38, 6.25 and above at the 30 degree stop.
// Zero lands on the 150 degree stop; not a number (or a negative value) gives not a number.
inline double ppmNeedleAngle (double value)
{
    constexpr double pi = 3.14159265358979323846;
    double angle = pi - 20.0 * std::log10 (16.0 * value) * pi / 48.0;
    if (angle < pi / 6.0)
        angle = pi / 6.0;
    if (angle > 5.0 * pi / 6.0)
        angle = 5.0 * pi / 6.0;
    return angle;
}

inline double ppmNeedleAngleDegrees (double value)
{
    return ppmNeedleAngle (value) * 180.0 / 3.14159265358979323846;
}

struct PpmNeedlePoint
{
    double x = 0.0;
    double y = 0.0;
};

// The point at a distance from the pivot along the needle for a value, in the coordinates the
// meter draws in (screen y grows downwards; the half pixel centres the needle on the pivot pixel).
inline PpmNeedlePoint ppmNeedlePoint (float pivotX, float pivotY, float radius, double value)
{
    const double angle = ppmNeedleAngle (value);
    return { (double) pivotX + 0.5 + (double) radius * std::cos (angle),
             (double) pivotY + 0.5 - (double) radius * std::sin (angle) };
}

// The value a level in dB above (or below) the reference reads.
inline double ppmValueForDb (double db)
{
    return std::pow (10.0, db / 20.0);
}

// The printed marks 1 to 7 lie 4 dB apart with mark 4 at the reference: mark n reads
// 10^((n - 4) / 5), -12 dB at mark 1 up to +12 dB at mark 7.
inline double ppmMarkDb (int mark)
{
    return 4.0 * (mark - 4);
}

inline double ppmMarkValue (int mark)
{
    return std::pow (10.0, (mark - 4) / 5.0);
}
} // namespace veld::corra
