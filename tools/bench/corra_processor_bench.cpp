// Cost of the stereo PPM processor's processBlock per stereo sample: 48 kHz, 512-sample blocks,
// on a music-like signal in L/R and M/S, and on digital silence after a loud passage.
#include "corra/VeldCorraAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The processors load and save the settings store: a folder of our own, never the user's.
struct IsolatedSettingsStore
{
    IsolatedSettingsStore()
    {
        folder = juce::File::createTempFile ("veld-corra-bench");
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~IsolatedSettingsStore() { folder.deleteRecursively(); }

    juce::File folder;
} isolatedSettingsStore;

// Ten seconds of partials under a slow envelope plus noise, different on the two channels.
juce::AudioBuffer<float> musicLike()
{
    const int length = (int) rate * 10;
    juce::AudioBuffer<float> buffer (2, length);
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
    constexpr double twoPi = 6.283185307179586;

    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate;
        const double tone = (0.5 + 0.4 * std::sin (twoPi * 0.7 * t))
                          * (0.3 * std::sin (twoPi * 110.0 * t) + 0.15 * std::sin (twoPi * 440.0 * t) + 0.08 * std::sin (twoPi * 1320.0 * t));
        buffer.setSample (0, i, (float) tone + noise (rng));
        buffer.setSample (1, i, (float) (0.8 * tone * std::cos (twoPi * 0.3 * t)) + noise (rng));
    }
    return buffer;
}

std::unique_ptr<veld::corra::VeldCorraAudioProcessor> prepared (bool midSide)
{
    auto p = std::make_unique<veld::corra::VeldCorraAudioProcessor>();
    p->setPlayConfigDetails (2, 2, rate, blockSize);
    p->prepareToPlay (rate, blockSize);
    p->setParameter (1, midSide ? 1.0f : 0.0f);
    return p;
}

void corraMusic (benchmark::State& state, bool midSide)
{
    auto source = musicLike();
    auto p = prepared (midSide);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > source.getNumSamples())
            position = 0;

        // Stereo in, stereo out leaves the samples as they are, so the blocks run in place.
        float* channels[] { source.getWritePointer (0, position), source.getWritePointer (1, position) };
        juce::AudioBuffer<float> block (channels, 2, blockSize);
        position += blockSize;

        p->processBlock (block, midi);
        benchmark::DoNotOptimize (p->needleLeft);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void corraSilenceAfterLoud (benchmark::State& state, bool midSide)
{
    auto p = prepared (midSide);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    for (int n = 0; n < (int) rate * 5 / blockSize; ++n)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto s = (float) (0.9 * std::sin (0.13 * (n * blockSize + i)));
            block.setSample (0, i, s);
            block.setSample (1, i, -s);
        }
        p->processBlock (block, midi);
    }

    for (auto _ : state)
    {
        block.clear();
        p->processBlock (block, midi);
        benchmark::DoNotOptimize (p->needleLeft);
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

// Items are stereo samples; the time per item is the cost of one stereo sample.
BENCHMARK_CAPTURE (corraMusic, CorraMusicLR, false);
BENCHMARK_CAPTURE (corraMusic, CorraMusicMS, true);
BENCHMARK_CAPTURE (corraSilenceAfterLoud, CorraLR, false);
BENCHMARK_CAPTURE (corraSilenceAfterLoud, CorraMS, true);
