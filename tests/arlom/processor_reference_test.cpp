// The mono VU processor against a plain reference of its per-sample steps, written here straight
// from their definition (the meter input, the drive, the rise/fall pair sharing one state, over
// counting, the peak hold; a non-finite sample metered as silence, state that is not finite reset
// at a block's end). Every meter field and every filter's state must be bit-identical after every
// block of a long run: varied block sizes (0 included), NaN, infinities, huge and denormal
// samples, long silences, setting changes, sample-rate changes and releases, on one input, two
// and three, on every copy of the meter loop the processor can pick, each forced.
#include "ArloMHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>

namespace
{
using namespace veld::arlom;
using veld::kit::CBiquad;

// Reference recomputes the processor's left meter with plain scalar code, one sample at a time.
// After every block the test compares its fields with the processor's bit for bit, so each cast to
// float or double and each order of operations here has to match the processor exactly.
struct Reference
{
    // Rise and fall are built alike. For each sample the loop picks one of them and then copies
    // its history into the other, so the pair acts as one filter whose coefficients switch with
    // the needle's direction.
    CBiquad rise { 44100.0, 8, 1.5003750937734435, 0.53, 0.0 }, fall { 44100.0, 8, 1.5003750937734435, 0.53, 0.0 };
    CBiquad inputLeft { 44100.0, 1, 4.0, 0.5, 0.0 }, inputRight { 44100.0, 1, 4.0, 0.5, 0.0 };
    // needle is the ballistic output, peak is the held maximum, and holdCounter counts the samples
    // since peak was last raised. They are floats so that their rounding matches the processor's
    // fields.
    float needle = 0.0f, peak = 0.0f, holdCounter = 0.0f;
    double overCounter = 0.0;

    // This is the shared settings generation at the last tuning. process compares it with the live
    // counter, so retuning happens only at a block start after the ballistics settings have moved.
    std::uint32_t tunedGeneration = 0;

    // The ballistic pair tuned from the settings (Q, then frequency), as every block start does
    // when what they derive from has moved.
    void tune()
    {
        tunedGeneration = MeterSettings::ballisticsGeneration.load();
        const double t = MeterSettings::integrationMs;
        const auto b = veld::arlo::derive::ballistics (MeterSettings::meterType, t);
        rise.setQ (b.riseQ);
        rise.setFrequency (b.riseFrequency);
        fall.setQ (b.fallQ);
        fall.setFrequency (b.fallFrequency);
    }

    // Every filter takes the new rate. The ballistic pair is retuned at once, while the input
    // filters keep the settings they were built with.
    void prepare (double rate)
    {
        rise.setSampleRate (rate);
        fall.setSampleRate (rate);
        tune();
        inputLeft.setSampleRate (rate);
        inputRight.setSampleRate (rate);
    }

    // Clears every filter's history and recomputes its coefficients, then zeroes the counters. The
    // test calls this together with releaseResources.
    void release()
    {
        for (auto* f : { &rise, &fall, &inputLeft, &inputRight })
        {
            f->reset();
            f->calcCoefficients();
        }
        needle = peak = holdCounter = 0.0f;
        overCounter = 0.0;
    }

    // NaN and both infinities become silence, and finite values are clamped to ±1e6. For example,
    // 3.0e38 becomes 1.0e6 and -2.0e7 becomes -1.0e6, while denormals pass through unchanged.
    static float meterable (float x)
    {
        if (std::isnan (x) || std::isinf (x))
            return 0.0f;
        return std::fmax (-1.0e6f, std::fmin (1.0e6f, x));
    }

    // Meters samples start to start+n-1 of the whole signal, using the processor's own hold length
    // and decay. The retune check comes before the empty-block return, so a zero-length block
    // still picks up a settings change.
    void process (const std::vector<std::vector<float>>& in, int start, int n, float holdSamples, float holdDecay)
    {
        if (MeterSettings::ballisticsGeneration.load() != tunedGeneration)
            tune();

        if (in.empty() || n == 0)
            return;

        const double g = MeterSettings::meterType < 0.5f ? 1.114 : 1.096;
        const double signalGain = MeterSettings::signalGain;
        const double step = MeterSettings::overReferenceStep;
        // The over threshold is chosen by which quarter the step falls in. A step of 0.6 gives
        // 0.8912509381337456 × signalGain, and any step under 0.25 gives a fixed threshold that
        // ignores the gain.
        const double threshold = step < 0.25 ? 2.51188643150958
                               : step < 0.5  ? 0.7071 * signalGain
                               : step < 0.75 ? 0.8912509381337456 * signalGain
                                             : signalGain;
        const double overCount = MeterSettings::overCountSamples;

        for (int i = start; i < start + n; ++i)
        {
            float m;
            // With two or more inputs, only the first two are metered. Their absolute values are
            // averaged in double and rounded to float, so a = 0.4 and b = -0.2 give m = 0.3. A
            // third input never reaches the meter.
            const auto a = (float) inputLeft.processSample (meterable (in[0][(size_t) i]));
            if (in.size() >= 2)
            {
                const auto b = (float) inputRight.processSample (meterable (in[1][(size_t) i]));
                m = (float) ((double) (std::fabs (a) + std::fabs (b)) * 0.5);
            }
            else
                m = std::fabs (a);

            // The factors are multiplied left to right in double. Regrouping them could change the
            // last bit and break the comparison.
            const double drive = (double) m * 1.4142136 * g * signalGain * 0.8 * 1.033;
            // A drive above the previous needle uses rise, and anything else uses fall. The
            // following copy hands the chosen filter's history to the other one, so the next
            // sample continues from the same state whichever is picked.
            CBiquad& used = drive > needle ? rise : fall;
            CBiquad& other = drive > needle ? fall : rise;
            needle = (float) used.processSampleDF1 (drive);
            other.x1 = used.x1, other.x2 = used.x2, other.y0 = used.y0, other.y1 = used.y1, other.y2 = used.y2;

            // The product is rounded to float before it is compared with the threshold. A quiet
            // sample clears the counter only while it is still below overCount. For example, with
            // a count of 3, a counter at 2 drops to 0, but a counter at 3 stays latched until
            // release.
            if ((float) ((double) m * signalGain) >= threshold)
                overCounter += 1.0;
            else if (overCounter < overCount)
                overCounter = 0.0;

            // A needle at or above peak refreshes it and restarts the count. Once holdCounter
            // reaches holdSamples, peak moves toward zero by holdDecay each sample, so 1.0 with a
            // decay of 0.01 becomes 0.99. The counter rises on every sample, so it already reads 1
            // after a refresh.
            if (needle >= peak)
            {
                peak = needle;
                holdCounter = 0.0f;
            }
            if (holdCounter >= holdSamples)
                peak = (float) ((double) peak + (0.0 - (double) peak) * (double) holdDecay);
            holdCounter += 1.0f;
        }

        const auto finite = [] (const CBiquad& f) {
            return std::isfinite (f.x1) && std::isfinite (f.x2) && std::isfinite (f.y0) && std::isfinite (f.y1)
                && std::isfinite (f.y2);
        };
        // State is checked only at the block's end. Non-finite ballistic state resets both filters
        // and the needle together, each input filter resets on its own, and peak and counter reset
        // as a pair.
        if (! (finite (rise) && finite (fall) && std::isfinite (needle)))
        {
            rise.reset();
            fall.reset();
            needle = 0.0f;
        }
        for (auto* f : { &inputLeft, &inputRight })
            if (! finite (*f))
                f->reset();
        if (! (std::isfinite (peak) && std::isfinite (holdCounter)))
            peak = holdCounter = 0.0f;
    }
};

bool sameState (const CBiquad& a, const CBiquad& b)
{
    const double sa[] { a.x1, a.x2, a.y0, a.y1, a.y2, a.denormalOffset };
    const double sb[] { b.x1, b.x2, b.y0, b.y1, b.y2, b.denormalOffset };
    return std::memcmp (sa, sb, sizeof (sa)) == 0;
}

template <typename T>
bool sameBits (T a, T b)
{
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

using veld::kit::KernelPath;

// Each case pairs an input count with a forced loop path. SetUp starts a fresh process, because
// MeterSettings holds static state shared across instances.
class ReferenceTest : public ::testing::TestWithParam<std::tuple<int, KernelPath>>
{
protected:
    void SetUp() override { test::freshProcess(); }
};

TEST_P (ReferenceTest, EveryBlockLeavesTheReferencesStateBitForBit)
{
    const auto [inputs, path] = GetParam();
    // The seed depends only on the input count. Every path for the same count therefore sees the
    // identical signal and the identical sequence of setting changes.
    std::mt19937 random (17u + (unsigned) inputs);
    auto p = test::preparedProcessor<test::AnyLayoutProcessor> (44100.0, inputs, inputs);
    p->meterPath = path;
    Reference r;
    r.prepare (44100.0);

    // Ten seconds' worth of blocks, the signal changing character every few blocks.
    const int total = 441000;
    std::vector<std::vector<float>> signal ((size_t) inputs, std::vector<float> ((size_t) total));
    std::normal_distribution<float> noise (0.0f, 0.3f);
    const float specials[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 3.0e38f, -2.0e7f,
                             std::numeric_limits<float>::denorm_min(), 1.0e-40f, 0.0f, -0.0f };
    // The signal cycles through five characters in sections of 20000 samples. About one sample in
    // 2000 per channel is replaced by a special value, chosen with a second draw.
    for (int i = 0; i < total; ++i)
    {
        const int section = (i / 20000) % 5; // noise, a loud tone, silence, quiet noise, a loud square
        for (int ch = 0; ch < inputs; ++ch)
        {
            float x = section == 0 ? noise (random)
                    : section == 1 ? (float) (1.2 * std::sin (0.07 * i + ch))
                    : section == 2 ? 0.0f
                    : section == 3 ? 1.0e-3f * noise (random)
                                   : (std::sin (0.01 * i) > 0.0 ? 1.05f : -1.05f);
            if (random() % 2000 == 0)
                x = specials[random() % std::size (specials)];
            signal[(size_t) ch][(size_t) i] = x;
        }
    }

    juce::AudioBuffer<float> buffer (inputs, 4096);
    juce::MidiBuffer midi;
    // The sizes include 0, sizes just around 512, and 4096, the buffer's capacity. The last block
    // is cut to whatever remains.
    const int sizes[] { 0, 1, 7, 64, 512, 513, 4096 };
    int blocks = 0, mismatches = 0;

    for (int start = 0; start < total;)
    {
        // Now and then what a host or another instance does between blocks.
        switch (random() % 40)
        {
            // About one block in eight is preceded by a setting change, a rate change or a
            // release. The reference receives the same change at the same point.
            case 0: MeterSettings::set (setting::meterType, (float) (random() % 2)); break;
            case 1: MeterSettings::set (setting::integration, (float) (random() % 201) / 200.0f); break;
            case 2: MeterSettings::set (setting::reference, (float) (random() % 25) / 24.0f); break;
            case 3: MeterSettings::set (setting::overReference, (float) (random() % 4) / 3.0f); break;
            case 4: MeterSettings::set (setting::overCount, (float) (random() % 10) / 9.0f); break;
            case 5:
            {
                const double rate = random() % 2 == 0 ? 48000.0 : 96000.0;
                p->prepareToPlay (rate, 512);
                r.prepare (rate);
                break;
            }
            case 6: p->releaseResources(); r.release(); break;
            default: break;
        }

        const int n = std::min (sizes[random() % std::size (sizes)], total - start);
        // Resizing with avoidReallocating keeps the 4096-sample capacity, so blocks are written
        // into the same storage each time.
        buffer.setSize (inputs, n, false, false, true);
        for (int ch = 0; ch < inputs; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, signal[(size_t) ch][(size_t) (start + i)]);

        p->processBlock (buffer, midi);
        // The hold length and fall are the processor's own, derived when it was prepared.
        r.process (signal, start, n, p->holdSamples, p->holdDecay);
        start += n;
        ++blocks;

        // Only the left meter fields and both input filters are compared. The first mismatch is
        // reported in detail, and later ones are only counted.
        const bool same = sameBits (p->needleLeft, r.needle) && sameBits (p->peakHoldLeft, r.peak)
                       && sameBits (p->holdCounterLeft, r.holdCounter) && sameBits (p->overCounterLeft, r.overCounter)
                       && sameState (*p->riseFilterLeft, r.rise) && sameState (*p->fallFilterLeft, r.fall)
                       && sameState (*p->inputFilterLeft, r.inputLeft) && sameState (*p->inputFilterRight, r.inputRight);
        if (! same && mismatches++ == 0)
            ADD_FAILURE() << "first difference after block " << blocks << " ending at sample " << start << ": needle "
                          << p->needleLeft << " vs " << r.needle << ", peak " << p->peakHoldLeft << " vs " << r.peak
                          << ", hold counter " << p->holdCounterLeft << " vs " << r.holdCounter << ", over "
                          << p->overCounterLeft << " vs " << r.overCounter << ", filter states "
                          << sameState (*p->riseFilterLeft, r.rise) << sameState (*p->fallFilterLeft, r.fall)
                          << sameState (*p->inputFilterLeft, r.inputLeft) << sameState (*p->inputFilterRight, r.inputRight);
    }

    EXPECT_EQ (mismatches, 0);
    // The average block size is 5193 / 7 ≈ 742 samples, so 441000 samples give about 594 blocks.
    // More than 500 confirms the run was really split up.
    EXPECT_GT (blocks, 500);
}

std::string caseName (const ::testing::TestParamInfo<std::tuple<int, KernelPath>>& info)
{
    const char* paths[] { "Automatic", "Plain", "Lanes", "LanesAvx2", "LanesAvx512" };
    // Builds names such as "2InputsLanesAvx2", indexing the array by the path's integer value.
    return std::to_string (std::get<0> (info.param)) + "Inputs" + paths[(int) std::get<1> (info.param)];
}

// The three input counts times the four forced paths give 12 cases.
INSTANTIATE_TEST_SUITE_P (InputsAndPaths, ReferenceTest,
                          ::testing::Combine (::testing::Values (1, 2, 3),
                                              ::testing::Values (KernelPath::plain, KernelPath::lanes,
                                                                 KernelPath::lanesAvx2, KernelPath::lanesAvx512)),
                          caseName);
} // namespace
