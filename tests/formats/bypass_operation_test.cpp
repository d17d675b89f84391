// The operation both plug-in formats route a bypassed block to, in each of the four processors,
// on a mono-in/stereo-out insert: the input comes back on both outputs and nothing of the meter
// moves; once the bypass ends, metering goes on from where it stood, as if the bypassed blocks
// had never come.

#include "arlo/VeldArloAudioProcessor.h"
#include "arlom/VeldArloMAudioProcessor.h"
#include "corra/VeldCorraAudioProcessor.h"
#include "corram/VeldCorraMAudioProcessor.h"
#include "support/ProductHarness.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace
{
template <typename P, typename = void>
struct IsStereo : std::false_type
{
};

template <typename P>
struct IsStereo<P, std::void_t<decltype (std::declval<P&>().needleRight)>> : std::true_type
{
};

// Everything a block moves: needles, holds and their counters, over counters, the block-start
// values and the block's time stamp and duration.
template <typename Processor>
std::vector<double> meterState (const Processor& p)
{
    std::vector<double> s { (double) p.needleLeft, (double) p.peakHoldLeft, (double) p.holdCounterLeft,
                            (double) p.overCounterLeft, (double) p.blockStartNeedleLeft, (double) p.blockStartHoldLeft,
                            p.blockDuration, p.blockTime };
    if constexpr (IsStereo<Processor>::value)
        s.insert (s.begin(), { (double) p.needleRight, (double) p.peakHoldRight, (double) p.holdCounterRight,
                               (double) p.overCounterRight, (double) p.blockStartNeedleRight, (double) p.blockStartHoldRight });
    return s;
}

template <typename Processor>
class BypassOperation : public ::testing::Test
{
protected:
    void SetUp() override { veld::test::clearConfigHome(); }

    static constexpr int n = 512;

    // Channel 0 a square wave of `level`, channel 1 what a host leaves in an output.
    static void fill (juce::AudioBuffer<float>& buffer, float level)
    {
        for (int i = 0; i < n; ++i)
        {
            buffer.setSample (0, i, (i / 24) % 2 == 0 ? level : -level);
            buffer.setSample (1, i, 7.0f);
        }
    }
};

using Processors = ::testing::Types<veld::arlo::VeldArloAudioProcessor, veld::corra::VeldCorraAudioProcessor,
                                    veld::arlom::VeldArloMAudioProcessor, veld::corram::VeldCorraMAudioProcessor>;
TYPED_TEST_SUITE (BypassOperation, Processors);

TYPED_TEST (BypassOperation, PassesTheInputToBothOutputsAndLeavesTheMeterWhereItStood)
{
    constexpr int n = TestFixture::n;
    auto bypassed = veld::test::prepared<TypeParam> (48000.0, 1, 2, n);
    auto never = veld::test::prepared<TypeParam> (48000.0, 1, 2, n);
    juce::AudioBuffer<float> buffer (2, n);
    juce::MidiBuffer midi;

    // A full-scale block moves needles, holds and over counters.
    for (auto* p : { bypassed.get(), never.get() })
    {
        TestFixture::fill (buffer, 1.0f);
        p->processBlock (buffer, midi);
    }
    const auto metered = meterState (*bypassed);

    for (const float level : { 0.0f, 0.5f, 1.0f })
    {
        TestFixture::fill (buffer, level);
        juce::AudioBuffer<float> in (buffer);
        bypassed->processBlockBypassed (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), in.getSample (0, i)) << "level " << level << ", output " << ch;
        EXPECT_EQ (meterState (*bypassed), metered) << "level " << level;
    }

    // Bypass off: silence takes both processors to the same place; only the time stamps differ.
    for (auto* p : { bypassed.get(), never.get() })
    {
        TestFixture::fill (buffer, 0.0f);
        p->processBlock (buffer, midi);
    }
    auto after = meterState (*bypassed), reference = meterState (*never);
    after.back() = reference.back() = 0.0;
    EXPECT_EQ (after, reference);
    EXPECT_NE (after, metered);
}
} // namespace
