// processBlock on the audio thread allocates nothing, in every channel case and in both
// channel modes. The program counts every global allocation made while a block runs.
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
    const struct { int ins, outs; bool midSide; } cases[] {
        { 2, 2, false }, { 2, 2, true }, { 1, 2, false }, { 1, 1, true }, { 2, 4, false }, { 0, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.ins << " in, " << c.outs << " out");
        auto p = preparedProcessor<AnyLayoutProcessor> (48000.0, c.ins, c.outs, 512);
        p->setParameter (1, c.midSide ? 1.0f : 0.0f);
        p->setParameter (0, 1.0f); // a hold reset handed to the audio thread
        veld::test::expectBlocksAllocateNothing (*p, juce::jmax (c.ins, c.outs), [] (int block) {
            if (block == 10)
                MeterSettings::set (setting::returnTime, 0.25f); // re-derived at block start
        });
    }
}
} // namespace
