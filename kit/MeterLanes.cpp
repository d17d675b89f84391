/*
 * Detects once, at load, whether the processor can run the AVX2 and AVX-512 loop copies, and maps
 * each requested kernel path to one it can run.
 */
#include "kit/MeterLanes.h"

namespace veld::kit
{
namespace
{
struct Support
{
    bool avx2 = false, avx512 = false;
};

// Asked once when the library loads, so the audio thread never waits on a first-use guard.
const Support support = [] {
    Support s;
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    s.avx2 = __builtin_cpu_supports ("avx2") != 0;
    // AVX-512 counts only when AVX2, F and VL are all present, matching the copy's target.
    s.avx512 = s.avx2 && __builtin_cpu_supports ("avx512f") != 0 && __builtin_cpu_supports ("avx512vl") != 0;
#endif
    return s;
}();
} // namespace

bool pathSupported (KernelPath path)
{
    switch (path)
    {
        case KernelPath::lanesAvx2:   return support.avx2;
        case KernelPath::lanesAvx512: return support.avx512;
        // automatic, plain and lanes need only SSE2.
        default:                      return true;
    }
}

KernelPath resolvePath (KernelPath requested)
{
    if (requested == KernelPath::plain || requested == KernelPath::lanes)
        return requested;

    // automatic and lanesAvx512 take AVX-512 when it is present; a forced lanesAvx2 never widens.
    if (requested != KernelPath::lanesAvx2 && support.avx512)
        return KernelPath::lanesAvx512;

    // For example, lanesAvx512 on a processor with AVX2 only gives lanesAvx2.
    return support.avx2 ? KernelPath::lanesAvx2 : KernelPath::lanes;
}
} // namespace veld::kit
