// processBlock on the audio thread allocates nothing, in every channel case and in both
// channel modes. The program counts every global allocation made while a block runs.
#include "ArloHarness.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace veld::arlo::test;

TEST (RealtimeTest, ProcessBlockAllocatesNothing)
{
    freshProcess();
    ASSERT_NO_FATAL_FAILURE (veld::test::assertAllocationCounterInUse());
    veld::test::expectStereoCasesAllocateNothing<AnyLayoutProcessor> (
        [] (AnyLayoutProcessor& p, bool midSide) { p.setParameter (0, midSide ? 1.0f : 0.0f); });
}
} // namespace
