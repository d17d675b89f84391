#pragma once

// Per-sample steps every meter needs, product-neutral: meter input, mid/side factor, over
// threshold and counting, display interpolation, and a second-order section's state held in
// lanes. The kernels (VuKernel, PpmKernel) are built from them; the plain forms in the tests use
// the scalar ones.

#include "kit/CBiquad.h"
#include "kit/MeterLanes.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace veld::kit
{
// Loudest sample the meters take: +120 dBFS, far off any scale, so no level or filter step can
// overflow.
constexpr float meterInputLimit = 1.0e6f;

// A non-finite sample is metered as silence, so one bad sample cannot poison the filter
// recursions; absurdly loud ones are limited. The audio itself passes untouched.
inline float meterInput (float x)
{
    if (std::abs (x) <= meterInputLimit)
        return x;

    return std::isfinite (x) ? std::copysign (meterInputLimit, x) : 0.0f;
}

// The samples the meters take for a stretch of `n` audio samples (n <= meterInputStretch): the
// samples themselves when all are within range (the usual case, checked four at a time), else
// their meterInput values, written to `buffer`.
constexpr int meterInputStretch = 256;

inline const float* meterInputs (const float* x, int n, float* buffer)
{
    using Float4 = float __attribute__ ((vector_size (16)));
    using Int4 = int __attribute__ ((vector_size (16)));

    const Int4 noSign = { INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX };
    const Float4 limit = { meterInputLimit, meterInputLimit, meterInputLimit, meterInputLimit };
    Int4 within = { -1, -1, -1, -1 };
    int i = 0;

    for (; i + 4 <= n; i += 4)
    {
        Float4 v;
        __builtin_memcpy (&v, x + i, sizeof v);
        within &= (Float4) ((Int4) v & noSign) <= limit; // false for NaN
    }

    bool clean = (within[0] & within[1] & within[2] & within[3]) != 0;

    for (; i < n; ++i)
        clean = clean && std::abs (x[i]) <= meterInputLimit;

    if (clean)
        return x;

    for (i = 0; i < n; ++i)
        buffer[i] = meterInput (x[i]);

    return buffer;
}

// The factor on the mid signal in mid/side mode, from the mid attenuation setting (float).
inline float midGain (float midAttenuation)
{
    if (midAttenuation >= 0.6f)
        return 0.5f;
    return midAttenuation >= 0.3f ? 0.708f : 1.0f;
}

// The over threshold on a level that already carries the signal gain, by over reference step
// (0, 1/3, 2/3, 1): `aboveReference` (the product's margin over the reference level), -3 dBFS,
// -1 dBFS, 0 dBFS.
inline double overThreshold (double step, double signalGain, double aboveReference)
{
    if (step < 0.25)
        return aboveReference;
    if (step < 0.5)
        return 0.7071 * signalGain;
    if (step < 0.75)
        return 0.8912509381337456 * signalGain;
    return signalGain;
}

// Counts consecutive samples at or above the threshold; a count that reached the over count
// stays (and goes on counting while the signal stays over) until the editor clears it.
template <typename L>
VELD_LANE_INLINE void countOver (L& counter, L level, L threshold, L overCountSamples)
{
    using namespace lanes;
    const L kept = select (counter < overCountSamples, splat<L> (0.0), counter);
    counter = select (level >= threshold, counter + splat<L> (1.0), kept);
}

// A display value between blocks: a rising value shows at once; a falling one glides from its
// block-start value towards the current one over the block, x being the fraction of the block's
// duration since it started (not limited above, so it keeps falling when blocks stop). The first
// product is in single precision; the second in the current value's precision, as is the sum,
// rounded to float. A fraction that is not a number (after an empty block) or a result that
// overflows shows the current value.
template <typename Current>
float interpolate (Current current, float blockStart, float x)
{
    if (current > blockStart)
        return (float) current;

    const auto value = (float) ((1.0f - x) * blockStart + x * current);
    return std::isfinite (value) ? value : (float) current;
}

// True when any of the values is not finite.
template <typename... T>
bool anyNotFinite (T... values)
{
    return (! std::isfinite (values) || ...);
}

// A second-order section (CBiquad's direct form I) with its fields held in lanes: lane i is
// filter i. Loaded from the filters at block start, stored back at block end.
template <typename L>
struct DirectFormLanes
{
    L b0, b1, b2, a1, a2;
    L x1, x2, y0, y1, y2;
    L offset; // the alternating denormal offset

    template <typename Filters>
    void load (const Filters& f)
    {
        b0 = gather (f, &CBiquad::b0);
        b1 = gather (f, &CBiquad::b1);
        b2 = gather (f, &CBiquad::b2);
        a1 = gather (f, &CBiquad::a1);
        a2 = gather (f, &CBiquad::a2);
        x1 = gather (f, &CBiquad::x1);
        x2 = gather (f, &CBiquad::x2);
        y0 = gather (f, &CBiquad::y0);
        y1 = gather (f, &CBiquad::y1);
        y2 = gather (f, &CBiquad::y2);
        offset = gather (f, &CBiquad::denormalOffset);
    }

    // The history and offset of lane `i` back into its filter; a history that is no longer
    // finite is cleared, so the filter recovers from then on.
    void store (CBiquad& f, int i) const
    {
        using lanes::lane;
        f.x1 = lane (x1, i);
        f.x2 = lane (x2, i);
        f.y0 = lane (y0, i);
        f.y1 = lane (y1, i);
        f.y2 = lane (y2, i);
        f.denormalOffset = lane (offset, i);

        if (anyNotFinite (f.x1, f.x2, f.y0, f.y1, f.y2))
            f.reset();
    }

    // One sample of CBiquad::processSample for the direct-form types; the products in the
    // filter's order, summed left to right.
    VELD_LANE_INLINE L step (L x)
    {
        offset = -offset;
        const L xo = x + offset;
        const L y = b0 * xo + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = xo;
        y2 = y1;
        y0 = y;
        y1 = y + offset;
        return y;
    }

    template <typename Filters>
    static L gather (const Filters& f, double CBiquad::*field)
    {
        if constexpr (lanes::width<L> == 1)
            return f[0]->*field;
        else
            return L { f[0]->*field, f[1]->*field };
    }
};
} // namespace veld::kit
