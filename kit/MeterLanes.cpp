#include "kit/MeterLanes.h"

namespace veld::kit
{
namespace
{
// Asked once when the library loads, so the audio thread never waits on a first-use guard.
const bool wideLanes = [] {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports ("avx2") != 0;
#else
    return false;
#endif
}();
} // namespace

bool wideLanesSupported()
{
    return wideLanes;
}

KernelPath resolvePath (KernelPath requested)
{
    switch (requested)
    {
        case KernelPath::plain:
        case KernelPath::lanes:
            return requested;

        case KernelPath::lanesWide:
        case KernelPath::automatic:
        default:
            return wideLanesSupported() ? KernelPath::lanesWide : KernelPath::lanes;
    }
}
} // namespace veld::kit
