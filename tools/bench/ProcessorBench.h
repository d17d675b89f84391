#pragma once

// What the processor benchmarks share: a settings store of their own, the music-like signal and
// the timed loops, at 48 kHz in 512-sample blocks. Items are frames (one sample on every input).

#include <juce_audio_processors/juce_audio_processors.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>

namespace veld::bench
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;

// The processors load and save the settings store: point it at a folder of our own, so a
// benchmark run never touches the user's settings. One for the whole program, made before main.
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
};
inline IsolatedSettingsStore isolatedSettingsStore;

// Ten seconds of something like music: a few partials with a slow envelope, plus noise, with
// different left and right channels.
inline juce::AudioBuffer<float> musicLike()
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

// A stereo processor prepared at the benchmarks' rate and block size, its channel mode (host
// parameter channelModeParameter) set to left/right or mid/side.
template <typename Processor>
std::unique_ptr<Processor> preparedStereo (int channelModeParameter, bool midSide)
{
    auto p = std::make_unique<Processor>();
    p->setPlayConfigDetails (2, 2, rate, blockSize);
    p->prepareToPlay (rate, blockSize);
    p->setParameter (channelModeParameter, midSide ? 1.0f : 0.0f);
    return p;
}

// A prepared processor on the music-like signal through its first `inputs` channels. In and out
// alike leave the samples as they are, so the blocks run in place.
template <typename Processor>
void runMusicLike (benchmark::State& state, Processor& p, int inputs)
{
    auto source = musicLike();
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

// A prepared stereo processor on digital silence after five seconds of a loud tone (a denormal
// stall would show here).
template <typename Processor>
void runSilenceAfterLoud (benchmark::State& state, Processor& p)
{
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
        p.processBlock (block, midi);
    }

    for (auto _ : state)
    {
        // Cleared every block, whatever the processor did to it.
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::clear (block.getWritePointer (ch), blockSize);
        p.processBlock (block, midi);
        benchmark::DoNotOptimize (p.needleLeft);
    }

    state.SetItemsProcessed (state.iterations() * blockSize);
}
} // namespace veld::bench
