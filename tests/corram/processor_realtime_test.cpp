// processBlock on the audio thread allocates nothing, in every channel case, with a hold reset
// handed over and a new time re-derived at block start. The program counts every global
// allocation made while a block runs.
#include "CorraMHarness.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace
{
using namespace veld::corram;
using namespace veld::corram::test;

TEST (RealtimeTest, ProcessBlockAllocatesNothing)
{
    freshProcess();
    ASSERT_NO_FATAL_FAILURE (veld::test::assertAllocationCounterInUse());
    const struct { int ins, outs; } cases[] { { 2, 2 }, { 1, 2 }, { 1, 1 }, { 3, 4 }, { 0, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.ins << " in, " << c.outs << " out");
        auto p = preparedProcessor<AnyLayoutProcessor> (48000.0, c.ins, c.outs, 512);
        p->setParameter (0, 1.0f); // a hold reset handed to the audio thread
        veld::test::expectBlocksAllocateNothing (*p, juce::jmax (c.ins, c.outs), [] (int block) {
            if (block == 10)
                MeterSettings::set (setting::returnTime, 0.25f); // re-derived at block start
        });
    }
}
} // namespace
