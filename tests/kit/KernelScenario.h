// A long, varied run for the meter kernels' reference tests: blocks of every size (0, 1, 7, 512
// and random ones), signals from silence to absurd, with the values a host can deliver that the
// meters must survive (NaN, infinities, 1e30, the input limit and its neighbours, denormals).
#pragma once

#include "kit/CBiquad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace veld::kit::test
{
inline std::uint64_t bits (double v)
{
    std::uint64_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

inline std::uint32_t bits (float v)
{
    std::uint32_t b;
    std::memcpy (&b, &v, sizeof b);
    return b;
}

// Every field of two filters, bit for bit ("" when they agree, else the first that differs).
inline std::string filterDifference (const CBiquad& a, const CBiquad& b)
{
    const struct { const char* name; double CBiquad::*field; } fields[] {
        { "sampleRate", &CBiquad::sampleRate }, { "frequency", &CBiquad::frequency }, { "q", &CBiquad::q },
        { "gainDb", &CBiquad::gainDb }, { "denormalOffset", &CBiquad::denormalOffset }, { "a0", &CBiquad::a0 },
        { "a1", &CBiquad::a1 }, { "a2", &CBiquad::a2 }, { "b0", &CBiquad::b0 }, { "b1", &CBiquad::b1 },
        { "b2", &CBiquad::b2 }, { "x1", &CBiquad::x1 }, { "x2", &CBiquad::x2 }, { "y0", &CBiquad::y0 },
        { "y1", &CBiquad::y1 }, { "y2", &CBiquad::y2 },
    };

    if (a.type != b.type)
        return "type";

    for (const auto& f : fields)
        if (bits (a.*f.field) != bits (b.*f.field))
            return f.name;

    return {};
}

// The samples the tests feed: ordinary audio mixed with what must not break a meter.
class SignalSource
{
public:
    explicit SignalSource (unsigned seed) : rng (seed) {}

    // The next block of one channel, in the current mode; modes change now and then.
    std::vector<float> block (int n)
    {
        std::vector<float> v ((size_t) n);
        for (auto& s : v)
            s = next();
        return v;
    }

    // A new mode (and, for the other channel, an independent one).
    void change()
    {
        mode = (int) pick (8);
        level = std::pow (10.0f, (float) uniform (-6.0, 0.5));
        phase = 0.0;
        step = uniform (0.001, 0.8);
    }

    double uniform (double lo, double hi) { return std::uniform_real_distribution<double> (lo, hi) (rng); }
    unsigned pick (unsigned n) { return std::uniform_int_distribution<unsigned> (0, n - 1) (rng); }
    bool chance (double p) { return uniform (0.0, 1.0) < p; }

    // A block size: 0, 1, 7, 512 or anything up to 1500.
    int blockSize()
    {
        const int sizes[] { 0, 1, 7, 512 };
        return chance (0.5) ? sizes[pick (4)] : (int) pick (1501);
    }

    std::mt19937& engine() { return rng; }

private:
    float next()
    {
        switch (mode)
        {
            case 0: return 0.0f;                                                     // silence
            case 1: return (float) (level * uniform (-1.0, 1.0));                    // noise
            case 2: phase += step; return (float) (level * std::sin (phase));        // tone
            case 3: return (float) (uniform (-1.2, 1.2));                            // loud, overs
            case 4: return chance (0.02) ? edge() : (float) (level * uniform (-1.0, 1.0)); // noise with edge values
            case 5: return (float) uniform (-1e-38, 1e-38);                          // denormal range
            case 6: return chance (0.5) ? 1.0f : -1.0f;                              // full-scale square
            default: return (float) uniform (-2e6, 2e6);                             // far beyond any scale
        }
    }

    float edge()
    {
        constexpr float inf = std::numeric_limits<float>::infinity();
        const float values[] {
            std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN(), inf, -inf,
            1e30f, -1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
            1e6f, -1e6f, std::nextafter (1e6f, inf), std::nextafter (-1e6f, -inf), std::nextafter (1e6f, 0.0f),
            std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::denorm_min(),
            std::numeric_limits<float>::min(), 0.0f, -0.0f, 3e-39f,
        };
        return values[pick (sizeof values / sizeof values[0])];
    }

    std::mt19937 rng;
    int mode = 1;
    float level = 0.1f;
    double phase = 0.0, step = 0.05;
};
} // namespace veld::kit::test

namespace veld::kit::test
{
// Runs a long sequence of varied blocks through a set of meters that must agree bit for bit:
// rigs[0] runs the plain per-sample steps, the others one kernel path each. Before each block
// `change` makes the same random change to every rig (settings, retuning, release, resets...);
// after each block every rig is compared with the reference.
template <typename Rig>
struct ReferenceRun
{
    // Draws its random choices from the source once, then applies them to every rig.
    std::function<void (SignalSource&, const std::vector<Rig*>&)> change;
    // Runs one block on one rig: index 0 the plain steps, i > 0 path i - 1.
    std::function<void (Rig&, int rig, const float* first, const float* second, int n)> process;
    // "" when two rigs agree, else what differs.
    std::function<std::string (const Rig&, const Rig&)> difference;

    void run (unsigned seed, long totalSamples, std::vector<Rig>& rigs, bool oneInputBlocks = true)
    {
        SignalSource first (seed), second (seed + 1);
        std::vector<Rig*> all;
        for (auto& r : rigs)
            all.push_back (&r);

        long done = 0;
        for (int blockIndex = 0; done < totalSamples; ++blockIndex)
        {
            if (first.chance (0.05))
                first.change();
            if (second.chance (0.05))
                second.change();

            change (first, all);

            const int n = first.blockSize();
            const auto a = first.block (n);
            const auto b = second.block (n);
            const bool oneInput = oneInputBlocks && first.chance (0.15);

            for (size_t i = 0; i < rigs.size(); ++i)
                process (rigs[i], (int) i, a.data(), oneInput ? nullptr : b.data(), n);

            for (size_t i = 1; i < rigs.size(); ++i)
            {
                const auto d = difference (rigs[0], rigs[i]);
                ASSERT_EQ (d, "") << "path " << i - 1 << ", block " << blockIndex << " of " << n
                                  << (oneInput ? " samples, one input" : " samples") << ", after " << done << " samples";
            }

            done += n;
        }
    }
};
} // namespace veld::kit::test
