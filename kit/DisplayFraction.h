#pragma once

#include <algorithm>
#include <cmath>

namespace veld::kit
{
// Interpolation fractions beyond this change nothing visible (a needle is parked long before)
// and keep every float product of the display steps finite.
constexpr double maximumDisplayFraction = 1.0e9;

// The fraction of the last audio block that has passed at time `now` (all in seconds, from the
// framework's millisecond counter): 0 or more, not limited to 1, so a falling needle keeps
// falling when blocks stop. A block without a usable duration (an empty block, or none yet)
// counts as fully passed (1): its end values are its start values. Never infinite or NaN.
inline double displayFraction (double now, double blockTime, double blockDuration)
{
    if (! (blockDuration > 0.0) || ! std::isfinite (blockDuration))
        return 1.0;

    const double k = (now - blockTime) / blockDuration;
    if (! (k >= 0.0))
        return 0.0;
    return std::min (k, maximumDisplayFraction);
}
} // namespace veld::kit
