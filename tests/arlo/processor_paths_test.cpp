// Every loop copy the processor can run leaves every meter field, every filter (offset sign
// included) and every display value bit for bit as the plain form does, after every block of a
// long run with everything a host and the editor do between blocks.
#include "ArloHarness.h"
#include "kit/KernelScenario.h"

#include <gtest/gtest.h>

namespace
{
using namespace veld::arlo;
using namespace veld::arlo::test;
using veld::kit::KernelPath;
using veld::kit::test::bits;
using veld::kit::test::filterDifference;
using veld::kit::test::SignalSource;

// Returns the name of the first field that differs between the two processors, with the filter's
// own difference text appended for filters, or an empty string when every listed field matches.
// Comparing bit patterns rather than values means 0.0 against -0.0 counts as a difference. It
// stops at the first mismatch, so a failure names one field only, and a field left off these lists
// is never compared.
std::string difference (VeldArloAudioProcessor& a, VeldArloAudioProcessor& b)
{
    // Pointers to members let one loop read the same field from both processors; the list order
    // decides which mismatch is reported first.
    const struct { const char* name; float VeldArloAudioProcessor::*field; } floats[] {
        { "needleLeft", &VeldArloAudioProcessor::needleLeft }, { "needleRight", &VeldArloAudioProcessor::needleRight },
        { "blockStartNeedleLeft", &VeldArloAudioProcessor::blockStartNeedleLeft },
        { "blockStartNeedleRight", &VeldArloAudioProcessor::blockStartNeedleRight },
        { "displayNeedleLeft", &VeldArloAudioProcessor::displayNeedleLeft },
        { "displayNeedleRight", &VeldArloAudioProcessor::displayNeedleRight },
        { "peakHoldLeft", &VeldArloAudioProcessor::peakHoldLeft }, { "peakHoldRight", &VeldArloAudioProcessor::peakHoldRight },
        { "holdCounterLeft", &VeldArloAudioProcessor::holdCounterLeft },
        { "holdCounterRight", &VeldArloAudioProcessor::holdCounterRight },
        { "blockStartHoldLeft", &VeldArloAudioProcessor::blockStartHoldLeft },
        { "blockStartHoldRight", &VeldArloAudioProcessor::blockStartHoldRight },
        { "displayHoldLeft", &VeldArloAudioProcessor::displayHoldLeft },
        { "displayHoldRight", &VeldArloAudioProcessor::displayHoldRight },
        { "holdSamples", &VeldArloAudioProcessor::holdSamples },
    };
    for (const auto& f : floats)
        if (bits (a.*f.field) != bits (b.*f.field))
            return f.name;

    // These fields are read as double, so bits is called with doubles here.
    const struct { const char* name; double VeldArloAudioProcessor::*field; } doubles[] {
        { "overCounterLeft", &VeldArloAudioProcessor::overCounterLeft },
        { "overCounterRight", &VeldArloAudioProcessor::overCounterRight },
        { "holdDecay", &VeldArloAudioProcessor::holdDecay }, { "blockDuration", &VeldArloAudioProcessor::blockDuration },
    };
    for (const auto& f : doubles)
        if (bits (a.*f.field) != bits (b.*f.field))
            return f.name;

    // Both infinite holds go through a double cast before their bit patterns are compared.
    if (bits ((double) a.infiniteHoldLeft) != bits ((double) b.infiniteHoldLeft))
        return "infiniteHoldLeft";
    if (bits ((double) a.infiniteHoldRight) != bits ((double) b.infiniteHoldRight))
        return "infiniteHoldRight";

    // Each filter is dereferenced without a null check, so both processors must hold all six
    // filters when this runs.
    const struct { const char* name; std::unique_ptr<veld::kit::CBiquad> VeldArloAudioProcessor::*filter; } filters[] {
        { "riseFilterLeft", &VeldArloAudioProcessor::riseFilterLeft }, { "fallFilterLeft", &VeldArloAudioProcessor::fallFilterLeft },
        { "riseFilterRight", &VeldArloAudioProcessor::riseFilterRight }, { "fallFilterRight", &VeldArloAudioProcessor::fallFilterRight },
        { "inputFilterLeft", &VeldArloAudioProcessor::inputFilterLeft }, { "inputFilterRight", &VeldArloAudioProcessor::inputFilterRight },
    };
    for (const auto& f : filters)
        if (const auto d = filterDifference (*(a.*f.filter), *(b.*f.filter)); ! d.empty())
            return std::string (f.name) + " " + d;

    // An empty string is the "all equal" result that the assertion below expects.
    return {};
}

TEST (ProcessorPaths, EveryPathMatchesThePlainFormAfterEveryBlock)
{
    // Starts from a fresh store so the settings begin at their defaults for every processor.
    freshProcess();

    // Index 0, the plain form, is the reference every other path is compared with.
    const KernelPath paths[] { KernelPath::plain, KernelPath::lanes, KernelPath::lanesAvx2, KernelPath::lanesAvx512 };
    std::vector<std::unique_ptr<VeldArloAudioProcessor>> processors;
    for (const auto path : paths)
    {
        // Each processor gets the same rate, channel counts and block size, so only meterPath
        // differs between them.
        processors.push_back (preparedProcessor (44100.0, 2, 2, 512));
        processors.back()->meterPath = path;
    }

    // first also decides every event below, once per block, and that decision is applied to every
    // processor alike.
    SignalSource first (31), second (32);
    juce::MidiBuffer midi;
    // Tracks the current input count only for the failure message.
    int ins = 2;
    long done = 0;

    // Ends on a sample count rather than a block count because block sizes vary; 2,000,000 samples
    // is about 45 s at 44.1 kHz.
    for (int blockIndex = 0; done < 2'000'000; ++blockIndex)
    {
        // What hosts and the editor do between blocks, the same for every processor.
        if (first.chance (0.05))
            first.change();
        if (second.chance (0.05))
            second.change();

        if (first.chance (0.04)) // a setting: meter type, mid attenuation, reference, integration, hold time, over count or reference
        {
            // Index 4 is never chosen.
            const int indices[] { 0, 1, 2, 3, 5, 6, 7 };
            const int index = indices[first.pick (7)];
            const auto value = (float) first.uniform (0.0, 1.0);
            for (auto& p : processors)
                p->setSetting (value, index);
            if (index == 0) // the editor retunes on a new meter type
                for (auto& p : processors)
                    p->updateBallistics();
        }
        // A new rate from the list and, with chance 0.3, a single input; setPlayConfigDetails
        // comes before prepareToPlay so the processor prepares with the new channel count.
        if (first.chance (0.01))
        {
            const double rates[] { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 11025.0 };
            const double rate = rates[first.pick (6)];
            ins = first.chance (0.3) ? 1 : 2;
            for (auto& p : processors)
            {
                p->setPlayConfigDetails (ins, 2, rate, 512);
                p->prepareToPlay (rate, 512);
            }
        }
        // No prepareToPlay follows, so the next block runs on released state, which every path
        // must handle the same way.
        if (first.chance (0.01))
            for (auto& p : processors)
                p->releaseResources();
        if (first.chance (0.05))
        {
            // Index 0 or 1 with 0.0, 0.5 or 1.0, which covers channel mode and hold mode,
            // including Infinity at 0.5.
            const int index = (int) first.pick (2);
            const auto value = (float) first.pick (3) * 0.5f;
            for (auto& p : processors)
                p->setParameter (index, value);
        }
        // Clears the over counters directly, as the editor can between blocks.
        if (first.chance (0.02))
            for (auto& p : processors)
                p->overCounterLeft = p->overCounterRight = 0.0;

        // The buffer below always has two channels, even while the layout has one input.
        const int n = first.blockSize();
        const auto a = first.block (n);
        const auto b = second.block (n);

        for (auto& p : processors)
        {
            // Each processor gets its own copy of the same two signals, since processBlock works
            // on the buffer in place.
            juce::AudioBuffer<float> buffer (2, n);
            buffer.copyFrom (0, 0, a.data(), n);
            buffer.copyFrom (1, 0, b.data(), n);
            p->processBlock (buffer, midi);
        }

        // The editor's ticks within the block: display values at a few fractions, now and then a click.
        for (int tick = 0; tick < 2; ++tick)
        {
            // Fractions up to 1.5 reach past the block's end; every processor sees the same x and
            // the same click.
            const auto x = (float) first.uniform (0.0, 1.5);
            const bool click = first.chance (0.05);
            for (auto& p : processors)
            {
                p->needleDisplayLeft (x);
                p->needleDisplayRight (x);
                p->holdDisplayLeft (x);
                p->holdDisplayRight (x);
                if (click)
                    p->resetHold (x);
            }
        }

        // ASSERT ends the test at the first path that differs, naming that path and the block.
        for (size_t i = 1; i < processors.size(); ++i)
            ASSERT_EQ (difference (*processors[0], *processors[i]), "")
                << "path " << i << ", block " << blockIndex << " of " << n << " samples with " << ins << " inputs";

        // Counts samples, the loop's end condition.
        done += n;
    }
}
} // namespace
