// play: runs a tone or a WAV file through the plug-in in blocks, as a host's audio thread would,
// and reports how each output compares with the input.

#include "Commands.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace veld::host
{
namespace
{
// getMagnitude gives the largest absolute sample, so a peak of 0.25 shows as -12.04 dBFS; an
// all-zero channel reads "silent" rather than the -200 floor.
juce::String peakText (const juce::AudioBuffer<float>& b, int channel)
{
    const auto peak = b.getMagnitude (channel, 0, b.getNumSamples());
    return peak > 0.0f ? juce::String (juce::Decibels::gainToDecibels (peak, -200.0f), 2) + " dBFS" : "silent";
}

// Output channel `out` against input channel `in`: equal bit for bit, or the largest difference.
juce::String compare (const juce::AudioBuffer<float>& output, int out, const juce::AudioBuffer<float>& input, int in,
                      bool& equal)
{
    // Walks the output's length, so the input must be at least as long; runPlay passes two buffers
    // of total samples. Equal means every sample matched exactly.
    float largest = 0.0f;
    for (int i = 0; i < output.getNumSamples(); ++i)
        largest = juce::jmax (largest, std::abs (output.getSample (out, i) - input.getSample (in, i)));
    equal = largest == 0.0f;
    return equal ? "equals input " + juce::String (in + 1) + " bit for bit"
                 : "differs from input " + juce::String (in + 1) + " by up to " + juce::String (largest, 6);
}

// Fills source with at least one channel, even for a plug-in without inputs, and sets rate and the
// description; false only for a WAV file that cannot be read, is empty or is longer than an hour
// at 384 kHz.
bool loadSource (const Options& o, int inputs, juce::AudioBuffer<float>& source, double& rate, juce::String& what)
{
    if (o.wavIn != juce::File())
    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (o.wavIn));
        // The cap, 3600 × 384000 = 1,382,400,000 samples, is computed in 64 bits and still fits
        // the int the buffer size is cast to.
        if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0
            || reader->lengthInSamples > (juce::int64) 3600 * 384000)
            return false;

        juce::AudioBuffer<float> file ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&file, 0, file.getNumSamples(), 0, true, true);
        source.setSize (juce::jmax (1, inputs), file.getNumSamples());
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
            source.copyFrom (ch, 0, file, juce::jmin (ch, file.getNumChannels() - 1), 0, file.getNumSamples());
        // The file's own rate replaces --rate, and runPlay prepares the plug-in with it.
        rate = reader->sampleRate;
        what = "WAV file " + o.wavIn.getFullPathName() + " (" + juce::String (file.getNumChannels()) + " channels)";
        return true;
    }

    rate = o.sampleRate;
    // Rounded, and at least one sample: 1 s at 44100 Hz gives 44100 samples.
    const auto length = juce::jmax (1, (int) std::lround (o.seconds * rate));
    const auto amplitude = juce::Decibels::decibelsToGain (o.toneDb);
    source.setSize (juce::jmax (1, inputs), length);
    for (int i = 0; i < length; ++i)
    {
        const auto sine = std::sin (juce::MathConstants<double>::twoPi * o.toneHz * i / rate);
        // The square wave takes the sign of the same sine at full amplitude; sine (0) is 0 and
        // counts as positive, so it starts at +amplitude.
        const auto s = (float) (o.squareWave ? (sine >= 0.0 ? amplitude : -amplitude) : amplitude * sine);
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
            source.setSample (ch, i, s);
    }
    what = juce::String (o.squareWave ? "square wave " : "tone ") + juce::String (o.toneHz) + " Hz at " + juce::String (o.toneDb) + " dBFS, " + juce::String (o.seconds)
         + " s";
    return true;
}
} // namespace

int runPlay (const Options& o, HostedPlugin& plugin, std::ostream& out)
{
    const auto ins = plugin.numInputs(), outs = plugin.numOutputs();
    juce::AudioBuffer<float> source;
    double rate = o.sampleRate;
    juce::String what;
    if (! loadSource (o, ins, source, rate, what))
    {
        std::cerr << "veld_host: error: cannot read the WAV file " << o.wavIn.getFullPathName() << "\n";
        return exitRefused;
    }

    const auto total = source.getNumSamples();
    const auto block = o.blockSize;
    // process works in place, so the work buffer is as wide as the larger side; it is allocated
    // once and each chunk only points into it.
    const auto width = juce::jmax (ins, outs);

    plugin.prepare (rate, block);

    juce::AudioBuffer<float> result (outs, total);
    juce::AudioBuffer<float> work (width, block);
    int blocks = 0;
    // The last block may be short: 44100 samples in blocks of 512 make 86 full blocks and one of
    // 68, 87 in all.
    for (int start = 0; start < total; start += block, ++blocks)
    {
        const auto n = juce::jmin (block, total - start);
        juce::AudioBuffer<float> chunk (work.getArrayOfWritePointers(), width, n);
        // Clearing matters for output-only channels, which would otherwise start with what the
        // plug-in left there in the previous block.
        chunk.clear();
        for (int ch = 0; ch < ins; ++ch)
            chunk.copyFrom (ch, 0, source, ch, start, n);
        plugin.process (chunk);
        for (int ch = 0; ch < outs; ++ch)
            result.copyFrom (ch, start, chunk, ch, 0, n);
    }

    out << "channels: " << ins << " in, " << outs << " out\n";
    out << "signal: " << what << "\n";
    out << "blocks: " << blocks << " of up to " << block << " samples at " << rate << " Hz (" << total << " samples)\n";
    out << "bypass: " << (o.bypass ? "on" : "off") << "\n";
    for (int ch = 0; ch < ins; ++ch)
        out << "input " << ch + 1 << " peak: " << peakText (source, ch) << "\n";

    bool passes = true;
    for (int ch = 0; ch < outs; ++ch)
    {
        out << "output " << ch + 1 << " peak: " << peakText (result, ch);
        bool equal = false;
        // Only outputs with an input of the same number decide "passes through"; an extra output
        // on a mono input is compared with input 1 but does not count, and with no inputs nothing
        // is compared, so the answer stays yes.
        if (ch < ins)
        {
            out << ", " << compare (result, ch, source, ch, equal);
            passes = passes && equal;
        }
        else if (ins == 1)
        {
            out << ", " << compare (result, ch, source, 0, equal);
        }
        out << "\n";
    }
    out << "passes through: " << (passes ? "yes" : "no") << "\n";

    if (o.wavOut != juce::File())
    {
        // createOutputStream appends to an existing file, so the old one is deleted first.
        o.wavOut.deleteFile();
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::OutputStream> stream (o.wavOut.createOutputStream());
        std::unique_ptr<juce::AudioFormatWriter> writer (
            stream != nullptr ? wav.createWriterFor (stream.get(), rate, (unsigned int) outs, 32, {}, 0) : nullptr);
        if (writer == nullptr || ! writer->writeFromAudioSampleBuffer (result, 0, total))
        {
            std::cerr << "veld_host: error: cannot write " << o.wavOut.getFullPathName() << "\n";
            return exitRefused;
        }
        stream.release(); // the writer owns it now
        out << "written: " << o.wavOut.getFullPathName() << "\n";
    }

    return finishWithState (o, plugin, out);
}
} // namespace veld::host
