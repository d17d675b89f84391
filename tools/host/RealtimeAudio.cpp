/*
 * Runs a high-priority thread that, once per block period, fills each instance's buffer with the
 * looped file or a tone, processes it, then sleeps until the next block is due. start prepares
 * every instance at its own rate before the thread begins, and stop, also called by the
 * destructor, joins the thread before the members go away. Other threads reach the audio thread
 * only through atomics (gain, square, counters), the lock-free parameter queue, and the membership
 * lock that remove shares with each round.
 */
#include "RealtimeAudio.h"

namespace veld::host
{
RealtimeAudio::RealtimeAudio (std::vector<HostedPlugin*> instances, std::vector<double> sampleRates, int blockSize,
                              double hz, double toneDb, bool squareWave, juce::AudioBuffer<float> source)
    : juce::Thread ("veld_host audio"), plugins (std::move (instances)), rate (sampleRates.at (0)), block (blockSize),
      toneHz (hz), file (std::move (source)), gain (juce::Decibels::decibelsToGain ((float) toneDb)), square (squareWave)
{
    for (size_t i = 0; i < plugins.size(); ++i)
    {
        // Instances past the last given rate reuse it, and block lengths are scaled to the same
        // duration: 512 samples at 48000 gives round(512 × 44100 / 48000) = 470 samples at 44100,
        // never fewer than 1.
        rates.push_back (sampleRates[juce::jmin (i, sampleRates.size() - 1)]);
        blocks.push_back (juce::jmax (1, juce::roundToInt (block * rates.back() / rate)));
        // At least one channel, and as many as the wider side, so the plug-in can process in
        // place.
        buffers.emplace_back (juce::jmax (1, plugins[i]->numInputs(), plugins[i]->numOutputs()), blocks.back());
    }
}

RealtimeAudio::~RealtimeAudio() { stop(); }

void RealtimeAudio::start()
{
    for (size_t i = 0; i < plugins.size(); ++i)
        plugins[i]->prepare (rates[i], blocks[i]);
    startThread (juce::Thread::Priority::highest);
}

void RealtimeAudio::stop() { stopThread (10000); }

// At or below -200 dB the gain becomes 0; the constructor uses the library's default floor
// instead.
void RealtimeAudio::setLevel (double decibels) { gain = juce::Decibels::decibelsToGain ((float) decibels, -200.0f); }
void RealtimeAudio::setSilent() { gain = 0.0f; }
void RealtimeAudio::setSquareWave (bool isSquare) { square = isSquare; }

bool RealtimeAudio::queueParameter (int instance, int index, float value)
{
    const auto scope = queue.write (1);
    // With no free slot the first block comes back empty, so the value is dropped and the caller
    // is told.
    if (scope.blockSize1 != 1)
        return false;
    queued[scope.startIndex1] = { instance, index, value };
    return true;
}

void RealtimeAudio::remove (int instance)
{
    // Waits for any round in progress, because playRound holds this lock for the whole round.
    const juce::ScopedLock lock (membership);
    plugins.at ((size_t) instance) = nullptr;
}

RealtimeAudio::Figures RealtimeAudio::figures() const { return { blockCount.load(), late.load(), longestMs.load() }; }

void RealtimeAudio::applyQueuedParameters()
{
    const auto apply = [this] (const Automation& a) {
        // Runs inside the membership lock, so automation for a removed instance finds null and is
        // skipped.
        if (auto* plugin = plugins[(size_t) a.instance])
            plugin->setParameter (a.index, a.value);
    };
    const auto scope = queue.read (queue.getNumReady());
    for (int i = 0; i < scope.blockSize1; ++i)
        apply (queued[scope.startIndex1 + i]);
    for (int i = 0; i < scope.blockSize2; ++i)
        apply (queued[scope.startIndex2 + i]);
}

void RealtimeAudio::fill (juce::AudioBuffer<float>& buffer, int inputs, int samples, double sampleRate, double startPhase)
{
    buffer.clear();
    const float g = gain;

    if (file.getNumSamples() > 0)
    {
        for (int ch = 0; ch < inputs; ++ch)
        {
            // A file with fewer channels repeats its last one, so a mono file feeds both inputs.
            const auto* source = file.getReadPointer (juce::jmin (ch, file.getNumChannels() - 1));
            auto* out = buffer.getWritePointer (ch);
            // Wraps around the loop: starting at position 900 of a 1000-sample file, 512 samples
            // read 900–999 and then 0–411.
            for (int i = 0, pos = filePosition; i < samples; ++i, pos = (pos + 1) % file.getNumSamples())
                out[i] = g * source[pos];
        }
        return;
    }

    const bool isSquare = square;
    const double step = juce::MathConstants<double>::twoPi * toneHz / sampleRate;
    for (int i = 0; i < samples; ++i)
    {
        const double s = std::sin (startPhase + step * i);
        const float value = isSquare ? (s >= 0.0 ? g : -g) : (float) (g * s);
        for (int ch = 0; ch < inputs; ++ch)
            buffer.setSample (ch, i, value);
    }
}

void RealtimeAudio::playRound()
{
    const juce::ScopedLock round (membership);
    applyQueuedParameters();

    for (size_t n = 0; n < plugins.size(); ++n)
    {
        if (plugins[n] == nullptr)
            continue;
        auto& plugin = *plugins[n];
        auto& buffer = buffers[n];
        // Every instance starts from the same phase, and because their blocks last equally long,
        // the tone stays continuous at each rate.
        fill (buffer, plugin.numInputs(), blocks[n], rates[n], phase);

        const auto started = juce::Time::getMillisecondCounterHiRes();
        if (auto* processor = plugin.processor())
        {
            const juce::ScopedLock lock (processor->getCallbackLock());
            plugin.process (buffer);
        }
        else
        {
            plugin.process (buffer);
        }
        const auto took = juce::Time::getMillisecondCounterHiRes() - started;
        if (took > longestMs)
            longestMs = took;
    }
}

void RealtimeAudio::run()
{
    const double blockMs = 1000.0 * block / rate;
    double due = juce::Time::getMillisecondCounterHiRes();

    while (! threadShouldExit())
    {
        playRound();

        // Advances by one block at the pacing rate; for example, 440 Hz with 512 samples at 48000
        // adds 2π × 4.69. fmod keeps the value below 2π so precision holds over long runs.
        phase = std::fmod (phase + juce::MathConstants<double>::twoPi * toneHz / rate * block,
                           juce::MathConstants<double>::twoPi);
        if (file.getNumSamples() > 0)
            filePosition = (filePosition + block) % file.getNumSamples();
        ++blockCount;

        due += blockMs;
        const auto now = juce::Time::getMillisecondCounterHiRes();
        // Falling more than a whole block behind counts as late and restarts the schedule from
        // now, instead of running blocks back to back to catch up.
        if (now > due + blockMs)
        {
            ++late;
            due = now;
        }
        else if (due > now)
        {
            wait ((int) std::ceil (due - now));
        }
    }
}
} // namespace veld::host
