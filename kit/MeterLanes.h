#pragma once

// Lane types for the meter kernels. A kernel is written once over a lane type L:
//  - `double`: one lane, the plain form (one channel per set of locals);
//  - `Double2`: two lanes in one SSE register, the two channels of a stereo frame.
// Every helper performs, lane by lane, exactly the IEEE operation the plain form performs, so the
// two give bit-identical results. Values the meters keep in single precision are carried as
// doubles that hold a float value; `toFloatPrecision` rounds a double result to float and widens
// it again. For +, -, * and / of two floats, rounding the exact double result to float gives the
// correctly rounded float result (double has more than twice float's precision), so float
// arithmetic done this way matches the float instructions bit for bit.
//
// Build with -ffp-contract=off: a fused multiply-add would change results.

#include <cmath>
#include <cstdint>
#include <type_traits>

#include <emmintrin.h> // the meters are built for x86-64, where SSE2 is always there

// The per-sample helpers must be inlined into each loop, also into the loop copy compiled for a
// wider instruction set, so they take that copy's instructions.
#define VELD_LANE_INLINE inline __attribute__ ((always_inline))

namespace veld::kit
{
// Which copy of a kernel's loop runs a block. `automatic` picks the widest one this processor
// supports; the others force one (tests, benchmarks). A forced copy the processor cannot run
// falls back to the next narrower one it can.
enum class KernelPath
{
    automatic,
    plain,       // one lane per channel (double)
    lanes,       // a stereo frame's channels as two lanes of one SSE2 register
    lanesAvx2,   // the same loop compiled for AVX2 (three-operand forms, variable blends)
    lanesAvx512, // the same loop compiled for AVX-512VL (32 registers: no spilled state)
};

// True when this processor can run the copy.
bool pathSupported (KernelPath path);

// The path that actually runs for a requested one.
KernelPath resolvePath (KernelPath requested);

// Flush-to-zero and denormals-are-zero for the scope, restoring the caller's mode after. Every
// kernel runs under it, so each path rounds tiny values the same way (and never stalls on them).
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept : saved (_mm_getcsr()) { _mm_setcsr (saved | 0x8040u); }
    ~ScopedFlushDenormals() { _mm_setcsr (saved); }

private:
    unsigned int saved;
};

namespace lanes
{
using Double2 = double __attribute__ ((vector_size (16)));
using Float2 = float __attribute__ ((vector_size (8)));
using Float4 = float __attribute__ ((vector_size (16))); // a frame's channels in lanes 0 and 1
using Mask2 = decltype (Double2 {} > Double2 {});
using Mask4 = decltype (Float4 {} > Float4 {});

template <typename L>
struct Traits;

template <>
struct Traits<double>
{
    static constexpr int width = 1;
};

template <>
struct Traits<Double2>
{
    static constexpr int width = 2;
};

template <typename L>
constexpr int width = Traits<L>::width;

// The lanes' values in single precision, for the steps the meters compute in float.
template <typename L>
using FloatLanes = std::conditional_t<width<L> == 1, float, Float4>;

template <typename L>
VELD_LANE_INLINE L splat (double v)
{
    if constexpr (width<L> == 1)
        return v;
    else
        return L { v, v };
}

VELD_LANE_INLINE double lane (double x, int) { return x; }
VELD_LANE_INLINE double lane (Double2 x, int i) { return x[i]; }
VELD_LANE_INLINE float lane (float x, int) { return x; }
VELD_LANE_INLINE float lane (Float4 x, int i) { return x[i]; }

// Per-lane choice: a where the mask is set, b elsewhere. Branch-free in both forms.
VELD_LANE_INLINE double select (bool m, double a, double b) { return m ? a : b; }
VELD_LANE_INLINE Double2 select (Mask2 m, Double2 a, Double2 b) { return m ? a : b; }

// Rounded to single precision, and widened again (exactly). The conversions as they are: the
// portable form for two lanes widens to four lanes first.
VELD_LANE_INLINE float narrow (double x) { return (float) x; }
VELD_LANE_INLINE Float4 narrow (Double2 x) { return (Float4) _mm_cvtpd_ps ((__m128d) x); }
VELD_LANE_INLINE double widen (float x) { return (double) x; }
VELD_LANE_INLINE Double2 widen (Float4 x) { return (Double2) _mm_cvtps_pd ((__m128) x); }

// The value rounded to single precision, widened again.
VELD_LANE_INLINE double toFloatPrecision (double x) { return widen (narrow (x)); }
VELD_LANE_INLINE Double2 toFloatPrecision (Double2 x) { return widen (narrow (x)); }

VELD_LANE_INLINE double magnitude (double x) { return std::fabs (x); }
VELD_LANE_INLINE Double2 magnitude (Double2 x)
{
    const Mask2 noSign = { INT64_MAX, INT64_MAX };
    return (Double2) ((Mask2) x & noSign);
}

// Two float samples widened to the lanes of one frame.
VELD_LANE_INLINE Double2 widen (float a, float b)
{
    const Float2 f { a, b };
    return __builtin_convertvector (f, Double2);
}
} // namespace lanes
} // namespace veld::kit
