// processBlock on the audio thread allocates nothing, in every channel case, with a hold reset
// handed over and a new time re-derived at block start. The program counts every global
// allocation made while a block runs.
#include "CorraMHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
std::atomic<int> allocations { 0 };
} // namespace

void* operator new (std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace
{
using namespace veld::corram;
using namespace veld::corram::test;

int allocationsIn (juce::AudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    allocations = 0;
    counting = true;
    p.processBlock (buffer, midi);
    counting = false;
    return allocations;
}

TEST (RealtimeTest, ProcessBlockAllocatesNothing)
{
    freshProcess();

    allocations = 0;
    counting = true;
    ::operator delete (::operator new (16));
    counting = false;
    ASSERT_EQ (allocations, 1) << "the allocation counter is not in use";
    const struct { int ins, outs; } cases[] { { 2, 2 }, { 1, 2 }, { 1, 1 }, { 3, 4 }, { 0, 2 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.ins << " in, " << c.outs << " out");
        auto p = preparedProcessor<AnyLayoutProcessor> (48000.0, c.ins, c.outs, 512);
        p->setParameter (0, 1.0f); // a hold reset handed to the audio thread

        juce::AudioBuffer<float> buffer (juce::jmax (c.ins, c.outs), 512);
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < 512; ++i)
                buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (i + ch)));

        for (int block = 0; block < 20; ++block)
        {
            if (block == 10)
                MeterSettings::set (setting::returnTime, 0.25f); // re-derived at block start
            EXPECT_EQ (allocationsIn (*p, buffer), 0);
        }

        juce::AudioBuffer<float> empty (2, 0);
        EXPECT_EQ (allocationsIn (*p, empty), 0);
    }
}
} // namespace
