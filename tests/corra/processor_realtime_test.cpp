// processBlock on the audio thread allocates nothing, in every channel case and in both channel
// modes, with a hold reset handed over and a new time re-derived at block start. The program
// counts every global allocation made while a block runs.
#include "CorraHarness.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace veld::corra;
using namespace veld::corra::test;

TEST (RealtimeTest, ProcessBlockAllocatesNothing)
{
    freshProcess();
    ASSERT_NO_FATAL_FAILURE (veld::test::assertAllocationCounterInUse());
    veld::test::expectStereoCasesAllocateNothing<AnyLayoutProcessor> (
        [] (AnyLayoutProcessor& p, bool midSide) {
            p.setParameter (1, midSide ? 1.0f : 0.0f);
            p.setParameter (0, 1.0f); // a hold reset handed to the audio thread
        },
        [] (int block) {
            if (block == 10)
                MeterSettings::set (setting::returnTime, 0.25f); // re-derived at block start
        });
}
} // namespace
