// Cost of the VU processors' processBlock per frame (one sample on every input): the stereo VU
// and the mono VU (from two inputs or one), 48 kHz, 512-sample blocks, on a music-like signal and
// on digital silence after a loud passage (no denormal stall).
#include "arlo/VeldArloAudioProcessor.h"
#include "arlom/VeldArloMAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The processors load and save the settings store: point it at a folder of our own, so a
// benchmark run never touches the user's settings.
struct IsolatedSettingsStore
{
    IsolatedSettingsStore()
    {
        folder = juce::File::createTempFile ("veld-bench");
        folder.createDirectory();
        setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }
    ~IsolatedSettingsStore() { folder.deleteRecursively(); }

    juce::File folder;
} isolatedSettingsStore;

// Ten seconds of something like music: a few partials with a slow envelope, plus noise, with
// different left and right channels.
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
        const double envelope = 0.5 + 0.4 * std::sin (twoPi * 0.7 * t);
        const double tone = 0.3 * std::sin (twoPi * 110.0 * t) + 0.15 * std::sin (twoPi * 440.0 * t)
                          + 0.08 * std::sin (twoPi * 1320.0 * t);
        buffer.setSample (0, i, (float) (envelope * tone) + noise (rng));
        buffer.setSample (1, i, (float) (envelope * 0.8 * tone * std::cos (twoPi * 0.3 * t)) + noise (rng));
    }

    return buffer;
}

std::unique_ptr<veld::arlo::VeldArloAudioProcessor> prepared (bool midSide)
{
    auto p = std::make_unique<veld::arlo::VeldArloAudioProcessor>();
    p->setPlayConfigDetails (2, 2, rate, blockSize);
    p->prepareToPlay (rate, blockSize);
    p->setParameter (0, midSide ? 1.0f : 0.0f);
    return p;
}

void processMusic (benchmark::State& state, bool midSide)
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

void processSilenceAfterLoud (benchmark::State& state)
{
    auto p = prepared (false);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;

    // Five seconds of a loud tone, then nothing but zeros from here on.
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

    block.clear();
    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::clear (block.getWritePointer (ch), blockSize);
        p->processBlock (block, midi);
        benchmark::DoNotOptimize (p->needleLeft);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
// The mono VU meter on the same signal, with both channels as its two inputs or the first alone.
void processMonoMusic (benchmark::State& state, int inputs)
{
    auto source = musicLike();
    veld::arlom::VeldArloMAudioProcessor p;
    p.setPlayConfigDetails (inputs, inputs, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        if (position + blockSize > source.getNumSamples())
            position = 0;

        float* channels[] { source.getWritePointer (0, position), source.getWritePointer (1, position) };
        juce::AudioBuffer<float> block (channels, inputs, blockSize);
        position += blockSize;

        p.processBlock (block, midi);
        benchmark::DoNotOptimize (p.needleLeft);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace

// Items are frames; the time per item is the cost of one stereo (or, for one input, mono) sample.
BENCHMARK_CAPTURE (processMusic, ArloMusicLR, false);
BENCHMARK_CAPTURE (processMusic, ArloMusicMS, true);
BENCHMARK (processSilenceAfterLoud)->Name ("processSilenceAfterLoud/ArloLR");
BENCHMARK_CAPTURE (processMonoMusic, ArloMMusicTwoInputs, 2);
BENCHMARK_CAPTURE (processMonoMusic, ArloMMusicOneInput, 1);
