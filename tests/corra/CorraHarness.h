// Helpers shared by the stereo PPM tests: a processor on a clean settings store, signals and a
// block runner.
#pragma once

#include "corra/MeterSettings.h"
#include "corra/VeldCorraAudioProcessor.h"
#include "support/ProductHarness.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace veld::corra::test
{
// The settings as a fresh host process sees them, on an empty store.
inline void freshProcess() { veld::test::freshProcessWith<MeterSettings>(); }

inline juce::File storeFile() { return veld::test::storeFileOf ("VELDCORRA"); }

// A processor that accepts any channel counts (no input, four outputs).
using AnyLayoutProcessor = veld::test::AnyLayout<VeldCorraAudioProcessor>;

template <typename Processor = VeldCorraAudioProcessor>
std::unique_ptr<Processor> preparedProcessor (double rate = 44100.0, int ins = 2, int outs = 2, int blockSize = 512)
{
    return veld::test::prepared<Processor> (rate, ins, outs, blockSize);
}

inline std::vector<float> sine (double hz, double amplitude, int length, double rate = 44100.0)
{
    std::vector<float> v ((size_t) length);
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = (float) (amplitude * std::sin (2.0 * juce::MathConstants<double>::pi * hz * i / rate));
    return v;
}

// +a, -a, +a, ...: at half the sample rate the 4 Hz high-pass passes it at (very nearly) unit gain.
inline std::vector<float> alternating (double amplitude, int length)
{
    std::vector<float> v ((size_t) length);
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = (float) (i % 2 == 0 ? amplitude : -amplitude);
    return v;
}

// Runs one block of these channels through the processor (in place); returns the output.
inline std::vector<std::vector<float>> runBlock (juce::AudioProcessor& p, const std::vector<std::vector<float>>& channels,
                                                 int bufferChannels = -1)
{
    const int n = channels.empty() ? 0 : (int) channels[0].size();
    const int numChannels = bufferChannels >= 0 ? bufferChannels : (int) channels.size();
    juce::AudioBuffer<float> buffer (numChannels, n);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < n; ++i)
            buffer.setSample (ch, i, ch < (int) channels.size() ? channels[(size_t) ch][(size_t) i] : 0.5f);

    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);

    std::vector<std::vector<float>> out ((size_t) numChannels, std::vector<float> ((size_t) n));
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < n; ++i)
            out[(size_t) ch][(size_t) i] = buffer.getSample (ch, i);
    return out;
}

// Runs the channels through in blocks; after each block `afterBlock` sees the index of the
// block's last sample.
inline void run (juce::AudioProcessor& p, const std::vector<std::vector<float>>& channels, int blockSize,
                 const std::function<void (int)>& afterBlock = {})
{
    const int length = channels.empty() ? 0 : (int) channels[0].size();
    for (int start = 0; start < length; start += blockSize)
    {
        const int n = juce::jmin (blockSize, length - start);
        std::vector<std::vector<float>> block;
        for (const auto& c : channels)
            block.emplace_back (c.begin() + start, c.begin() + start + n);
        runBlock (p, block);
        if (afterBlock)
            afterBlock (start + n - 1);
    }
}

inline std::vector<float> silence (int length)
{
    return std::vector<float> ((size_t) length, 0.0f);
}
} // namespace veld::corra::test
