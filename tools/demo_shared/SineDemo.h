#pragma once

// What the meter demos share: the command line, the stereo processor's preparation and the test
// signal, a 1 kHz sine in segments of given levels, played through the processor block by block.

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace veld::demo
{
constexpr double rate = 48000.0;
constexpr int blockSize = 48; // 1 ms, so the summary times are exact to the millisecond

struct Segment
{
    const char* label;
    double seconds;
    double dbfs; // level of the 1 kHz sine (its peak); below -200 is silence
};

// The demos take no options: any argument prints the usage, and the exit code (0 for --help, 2
// otherwise) goes into exitCode. False when there were no arguments.
inline bool printedUsage (int argc, char** argv, const char* storeName, int& exitCode)
{
    for (int i = 1; i < argc; ++i)
    {
        std::printf ("usage: %s\n(no options; settings are read from $XDG_CONFIG_HOME/Veld-works/%s)\n", argv[0], storeName);
        exitCode = std::strcmp (argv[i], "--help") == 0 ? 0 : 2;
        return true;
    }
    return false;
}

template <typename Processor>
void prepareStereo (Processor& p)
{
    p.setPlayConfigDetails (2, 2, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
}

// Plays the segments in order through a prepared stereo processor: the sine on the left, times
// rightGain on the right. After each block, afterBlock (segment, block, sample) sees the block's
// segment, the count of blocks before it and the count of samples up to its end.
template <typename Processor, typename Segments, typename AfterBlock>
void playSegments (Processor& p, const Segments& segments, float rightGain, AfterBlock afterBlock)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long sample = 0;
    int block = 0;
    constexpr double twoPi = 6.283185307179586;

    for (const Segment& segment : segments)
    {
        const double amplitude = segment.dbfs < -200.0 ? 0.0 : std::pow (10.0, segment.dbfs / 20.0);
        const long blocks = std::lround (segment.seconds * rate / blockSize);

        for (long b = 0; b < blocks; ++b, ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto s = (float) (amplitude * std::sin (twoPi * 1000.0 * (double) (sample + i) / rate));
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s * rightGain);
            }

            p.processBlock (buffer, midi);
            sample += blockSize;
            afterBlock (segment, block, sample);
        }
    }
}
} // namespace veld::demo
