#pragma once

// The VU needle law: where a needle points for a display value. The meter draws its needles with
// it and the face artwork prints its scale with it, so a needle at a value points at the mark that
// value reads. Pure and header-only, so tools and tests use exactly the meter's arithmetic.

#include <cmath>

namespace veld::arlo
{
// Display values: v reads 20 * log10 (v) VU (1.0 is 0 VU) and 100 * v on the percentage scale.
constexpr float kVuParkValue = -0.05f;  // an empty infinite hold parks here
constexpr float kVuEndStopValue = 1.5f; // the needle cannot go further than this
constexpr float kVuMaxValue = 3.0f;     // the meter accepts values up to this and paints them at the end stop

// The geometry both VU faces give their meters (meter coordinates, 250 x 116 bounds).
constexpr float kVuPivotX = 128.0f;
constexpr float kVuPivotY = 155.0f;
constexpr float kVuNeedleInnerRadius = 3.0f;
constexpr float kVuNeedleOuterRadius = 134.0f;
constexpr float kVuHoldInnerRadius = 121.0f;
constexpr float kVuHoldOuterRadius = 134.0f;
constexpr int kVuMeterWidth = 250;
constexpr int kVuMeterHeight = 116;

// Needle angle in radians, anticlockwise from the direction of increasing x as seen on screen:
// 136.5 degrees at 0, 77.75 at 1.0, 40.93 at the end stop. The scale is a power law above zero
// and linear below it. Not a number in, not a number out: callers limit the value first.
inline double vuNeedleAngle (double value)
{
    const double w = value > 0.0 ? std::pow (value / 1.44, 1.2) : value / 1.44;
    return 2.3823744289722595 - 1.5882496193148399 * w;
}

inline double vuNeedleAngleDegrees (double value)
{
    return vuNeedleAngle (value) * 180.0 / 3.14159265358979323846;
}

struct VuNeedlePoint
{
    double x = 0.0;
    double y = 0.0;
};

// The point at a distance from the pivot along the needle for a value, in the coordinates the
// meter draws in (screen y grows downwards; the half pixel centres the needle on the pivot pixel).
inline VuNeedlePoint vuNeedlePoint (float pivotX, float pivotY, float radius, double value)
{
    const double angle = vuNeedleAngle (value);
    return { (double) pivotX + 0.5 + (double) radius * std::cos (angle),
             (double) pivotY + 0.5 - (double) radius * std::sin (angle) };
}

// The display value that reads a given number of VU (0 VU -> 1.0), for printing scale marks.
inline double vuValueForVu (double vu)
{
    return std::pow (10.0, vu / 20.0);
}
} // namespace veld::arlo
