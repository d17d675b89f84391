// Helpers shared by the stereo VU tests: a processor on a clean settings store, signal
// generators and a block runner.
#pragma once

#include "arlo/MeterSettings.h"
#include "arlo/VeldArloAudioProcessor.h"
#include "support/ProductHarness.h"

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace veld::arlo::test
{
constexpr double pi = 3.14159265358979323846;

// The settings as a fresh host process sees them, on an empty store.
inline void freshProcess() { veld::test::freshProcessWith<MeterSettings>(); }

inline juce::File storeFile() { return veld::test::storeFileOf ("VELDARLO"); }

// A processor that accepts any channel counts (no input, four outputs).
using AnyLayoutProcessor = veld::test::AnyLayout<VeldArloAudioProcessor>;

template <typename Processor = VeldArloAudioProcessor>
std::unique_ptr<Processor> preparedProcessor (double rate = 44100.0, int ins = 2, int outs = 2, int blockSize = 512)
{
    return veld::test::prepared<Processor> (rate, ins, outs, blockSize);
}

inline std::vector<float> sine (double hz, double amplitude, int length, double rate = 44100.0)
{
    std::vector<float> v ((size_t) length);
    for (int i = 0; i < length; ++i)
        v[(size_t) i] = (float) (amplitude * std::sin (2.0 * pi * hz * i / rate));
    return v;
}

// Runs the channels through the processor in blocks; after each block `afterBlock` sees the
// index of the block's last sample. Returns the output.
inline std::vector<std::vector<float>> run (juce::AudioProcessor& p, const std::vector<std::vector<float>>& channels,
                                            int blockSize, const std::function<void (int)>& afterBlock = {},
                                            int bufferChannels = -1)
{
    const int length = channels.empty() ? 0 : (int) channels[0].size();
    const int numChannels = bufferChannels >= 0 ? bufferChannels : (int) channels.size();
    juce::AudioBuffer<float> buffer (juce::jmax (1, numChannels), juce::jmax (1, blockSize));
    juce::MidiBuffer midi;
    std::vector<std::vector<float>> out ((size_t) numChannels, std::vector<float> ((size_t) length));

    for (int start = 0; start < length; start += blockSize)
    {
        const int n = juce::jmin (blockSize, length - start);
        buffer.setSize (numChannels, n, false, false, true);
        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                buffer.setSample (ch, i, ch < (int) channels.size() ? channels[(size_t) ch][(size_t) (start + i)] : 0.5f);

        p.processBlock (buffer, midi);

        for (int ch = 0; ch < numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                out[(size_t) ch][(size_t) (start + i)] = buffer.getSample (ch, i);

        if (afterBlock)
            afterBlock (start + n - 1);
    }

    return out;
}
} // namespace veld::arlo::test
