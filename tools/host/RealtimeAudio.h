#pragma once

// The editor command's audio thread: plays a tone (or a WAV file, looped) through every hosted
// instance in blocks at real-time pace, each block under the instance's callback lock as the
// framework's own audio players take it. Host automation queued by other threads is applied
// before the next block, as a host plays back automation with the audio.

#include "HostedPlugin.h"

#include <atomic>
#include <vector>

namespace veld::host
{
class RealtimeAudio final : private juce::Thread
{
public:
    // `source` holds the file's channels when a WAV file plays, else is empty (a tone plays).
    // `sampleRates` holds each instance's rate (the last one serves the rest); blocks of
    // `blockSize` samples at the first instance's rate set the pace, and every other instance
    // gets blocks of the same duration at its own rate.
    RealtimeAudio (std::vector<HostedPlugin*> instances, std::vector<double> sampleRates, int blockSize, double toneHz,
                   double toneDb, bool squareWave, juce::AudioBuffer<float> source);
    ~RealtimeAudio() override;

    void start();
    void stop();

    // From any thread; take effect at the next block.
    void setLevel (double decibels);
    void setSilent();
    void setSquareWave (bool square);
    // Queues parameter `index` of instance `instance` (0-based); false when the queue is full.
    bool queueParameter (int instance, int index, float value);

    // Stops feeding instance `instance` (0-based); on return the audio thread no longer uses it,
    // so it may be destroyed. Automation queued for it is dropped.
    void remove (int instance);

    struct Figures
    {
        juce::int64 blocks = 0;
        juce::int64 late = 0;         // blocks that started more than a block late
        double longestBlockMs = 0.0;  // the longest lock-and-process time of one instance's block
    };
    Figures figures() const;

private:
    void run() override;
    // One block through every instance still fed, each under its callback lock.
    void playRound();
    void fill (juce::AudioBuffer<float>& buffer, int inputs, int samples, double rate, double phase);
    void applyQueuedParameters();

    struct Automation
    {
        int instance = 0, index = 0;
        float value = 0.0f;
    };

    std::vector<HostedPlugin*> plugins; // null once removed
    // Held by the audio thread while it runs a round of blocks, and by remove: the host's own
    // lock, never one of a plug-in.
    juce::CriticalSection membership;
    std::vector<juce::AudioBuffer<float>> buffers;
    std::vector<double> rates;  // per instance
    std::vector<int> blocks;    // samples per block, per instance
    const double rate;          // the first instance's, which sets the pace
    const int block;
    const double toneHz;
    juce::AudioBuffer<float> file;
    int filePosition = 0;
    double phase = 0.0;

    std::atomic<float> gain;
    std::atomic<bool> square;

    juce::AbstractFifo queue { 64 };
    Automation queued[64];

    std::atomic<juce::int64> blockCount { 0 }, late { 0 };
    std::atomic<double> longestMs { 0.0 };
};
} // namespace veld::host
