// Counts every global allocation made on this thread while a block runs, for the tests that
// show processBlock allocates nothing. Include it in exactly one source of a test program: it
// replaces the program's global operator new and delete.
#pragma once

#include "support/ProductHarness.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <cstdlib>
#include <new>

namespace veld::test::allocation
{
inline thread_local bool counting = false;
inline std::atomic<int> count { 0 };
} // namespace veld::test::allocation

void* operator new (std::size_t size)
{
    if (veld::test::allocation::counting)
        ++veld::test::allocation::count;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }

namespace veld::test
{
// The global allocations one processBlock call makes.
inline int allocationsIn (juce::AudioProcessor& p, juce::AudioBuffer<float>& buffer)
{
    juce::MidiBuffer midi;
    allocation::count = 0;
    allocation::counting = true;
    p.processBlock (buffer, midi);
    allocation::counting = false;
    return allocation::count;
}

// Fails the test when the replaced operator new is not the one this program calls.
inline void assertAllocationCounterInUse()
{
    allocation::count = 0;
    allocation::counting = true;
    ::operator delete (::operator new (16));
    allocation::counting = false;
    ASSERT_EQ (allocation::count, 1) << "the allocation counter is not in use";
}

// Runs twenty 512-sample blocks of a sine on `numChannels` channels, then one empty block, and
// expects none of them to allocate. `beforeBlock (i)` runs (uncounted) before block i.
inline void expectBlocksAllocateNothing (juce::AudioProcessor& p, int numChannels,
                                         const std::function<void (int)>& beforeBlock = {})
{
    juce::AudioBuffer<float> buffer (numChannels, 512);
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        for (int i = 0; i < 512; ++i)
            buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (i + ch)));

    for (int block = 0; block < 20; ++block)
    {
        if (beforeBlock)
            beforeBlock (block);
        EXPECT_EQ (allocationsIn (p, buffer), 0);
    }

    juce::AudioBuffer<float> empty (2, 0);
    EXPECT_EQ (allocationsIn (p, empty), 0);
}

// A stereo product's processor (one that takes any channel counts) in every channel case a host
// may give it, in both channel modes: `setUp (processor, midSide)` sets its parameters, then
// expectBlocksAllocateNothing runs with `beforeBlock`.
template <typename Processor>
void expectStereoCasesAllocateNothing (const std::function<void (Processor&, bool midSide)>& setUp,
                                       const std::function<void (int)>& beforeBlock = {})
{
    const struct { int ins, outs; bool midSide; } cases[] {
        { 2, 2, false }, { 2, 2, true }, { 1, 2, false }, { 1, 1, true }, { 2, 4, false }, { 0, 2, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.ins << " in, " << c.outs << " out");
        auto p = prepared<Processor> (48000.0, c.ins, c.outs, 512);
        setUp (*p, c.midSide);
        expectBlocksAllocateNothing (*p, juce::jmax (c.ins, c.outs), beforeBlock);
    }
}
} // namespace veld::test
