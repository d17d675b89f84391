#pragma once

// Internal to the kernels: turning a block's run-time flags into loop copies with the flags as
// constants, so each copy carries no per-sample test of them.

#include "kit/MeterLanes.h"

// The loop copies for wider instruction sets: every per-sample helper is inlined into them.
// Neither enables fused multiply-adds as such; the build turns contraction off besides.
#define VELD_TARGET_AVX2 __attribute__ ((target ("avx2")))
#define VELD_TARGET_AVX512 __attribute__ ((target ("avx2,avx512f,avx512vl")))

namespace veld::kit::detail
{
// Calls run.template go<flags...>() with the given run-time flags as compile-time constants.
template <bool... Fixed, typename Run>
VELD_LANE_INLINE void withFlags (Run& run)
{
    run.template go<Fixed...>();
}

template <bool... Fixed, typename Run, typename... Rest>
VELD_LANE_INLINE void withFlags (Run& run, bool flag, Rest... rest)
{
    if (flag)
        withFlags<Fixed..., true> (run, rest...);
    else
        withFlags<Fixed..., false> (run, rest...);
}

// The bits of a double, for exact comparisons (NaN payloads and signed zeros included).
inline std::uint64_t bitsOf (double v)
{
    std::uint64_t b;
    __builtin_memcpy (&b, &v, sizeof b);
    return b;
}
} // namespace veld::kit::detail
