// Every loop copy the stereo PPM processor can run leaves every meter field, both input filters
// (offset sign included) and every display value bit for bit as the plain form does, after every
// block of a long run with everything a host and the editor do between blocks.
#include "CorraHarness.h"
#include "kit/KernelScenario.h"

#include <gtest/gtest.h>

namespace
{
using namespace veld::corra;
using namespace veld::corra::test;
using veld::kit::KernelPath;
using veld::kit::test::bits;
using veld::kit::test::filterDifference;
using veld::kit::test::SignalSource;
using P = VeldCorraAudioProcessor;

// Returns the name of the first field where the two processors differ, or an empty string when
// every field agrees. Comparison goes by bits, so 0.0 against -0.0, or two NaNs with different
// payloads, count as a difference.
std::string difference (P& a, P& b)
{
    // Doubles and floats sit in separate tables because a pointer to member carries its member's
    // type; each entry pairs a printable name with the member it reads.
    const struct { const char* name; double P::*field; } doubles[] {
        { "needleLeft", &P::needleLeft }, { "needleRight", &P::needleRight },
        { "peakHoldLeft", &P::peakHoldLeft }, { "peakHoldRight", &P::peakHoldRight },
        { "overCounterLeft", &P::overCounterLeft }, { "overCounterRight", &P::overCounterRight },
        { "infiniteHoldLeft", &P::infiniteHoldLeft }, { "infiniteHoldRight", &P::infiniteHoldRight },
        { "blockDuration", &P::blockDuration },
    };
    for (const auto& f : doubles)
        if (bits (a.*f.field) != bits (b.*f.field))
            return f.name;

    const struct { const char* name; float P::*field; } floats[] {
        { "blockStartNeedleLeft", &P::blockStartNeedleLeft }, { "blockStartNeedleRight", &P::blockStartNeedleRight },
        { "blockStartHoldLeft", &P::blockStartHoldLeft }, { "blockStartHoldRight", &P::blockStartHoldRight },
        { "displayNeedleLeft", &P::displayNeedleLeft }, { "displayNeedleRight", &P::displayNeedleRight },
        { "displayHoldLeft", &P::displayHoldLeft }, { "displayHoldRight", &P::displayHoldRight },
    };
    for (const auto& f : floats)
        if (bits (a.*f.field) != bits (b.*f.field))
            return f.name;

    // The hold counters are compared by value, and one name covers both channels.
    if (a.holdCounterLeft != b.holdCounterLeft || a.holdCounterRight != b.holdCounterRight)
        return "holdCounter";
    // Attack, release and holdSamples are compared bitwise, so coefficients re-derived after a
    // rate or setting change must come out identical on every path.
    if (bits (a.coefficients().attack) != bits (b.coefficients().attack)
        || bits (a.coefficients().release) != bits (b.coefficients().release)
        || bits (a.coefficients().holdSamples) != bits (b.coefficients().holdSamples))
        return "coefficients";

    // The input filters are reached through pointers, so each one is dereferenced.
    // filterDifference returns an empty string when they match; otherwise its text is appended to
    // the filter's name.
    for (const auto& [name, filter] : { std::pair { "inputFilterLeft", &P::inputFilterLeft },
                                        std::pair { "inputFilterRight", &P::inputFilterRight } })
        if (const auto d = filterDifference (*(a.*filter), *(b.*filter)); ! d.empty())
            return std::string (name) + " " + d;

    return {};
}

TEST (ProcessorPaths, EveryPathMatchesThePlainFormAfterEveryBlock)
{
    freshProcess();

    // plain comes first, so processors[0] is the reference that every other path is compared
    // against. automatic is included so the path chosen at run time is checked too.
    const KernelPath paths[] { KernelPath::plain, KernelPath::lanes, KernelPath::lanesAvx2, KernelPath::lanesAvx512,
                               KernelPath::automatic };
    std::vector<std::unique_ptr<P>> processors;
    for (const auto path : paths)
    {
        processors.push_back (preparedProcessor (44100.0));
        processors.back()->meterPath = path;
    }

    // Two seeded sources make the run repeat exactly. first feeds the left channel and makes every
    // random choice between blocks; second feeds only the right channel.
    SignalSource first (41), second (42);
    juce::MidiBuffer midi;
    long done = 0;

    // The loop ends once 2,000,000 samples in total have gone through, whatever the block sizes
    // were.
    for (int blockIndex = 0; done < 2'000'000; ++blockIndex)
    {
        // What hosts and the editor do between blocks, the same for every processor.
        if (first.chance (0.05))
            first.change();
        if (second.chance (0.05))
            second.change();

        if (first.chance (0.04)) // a shared setting: affects every processor at its next block
        {
            const auto index = (int) first.pick (7);
            const auto value = (float) first.uniform (0.0, 1.0);
            processors[0]->setSetting (value, value, index);
        }
        if (first.chance (0.01))
        {
            // The list includes rates well below and above the usual ones, so coefficients are
            // re-derived across a wide span.
            const double rates[] { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0, 11025.0 };
            const double rate = rates[first.pick (6)];
            // About three in ten re-preparations use one input, which puts the mono channel case
            // through every path.
            const int ins = first.chance (0.3) ? 1 : 2;
            for (auto& p : processors)
            {
                // setPlayConfigDetails comes before prepareToPlay so the new channel layout is in
                // place when the processor prepares.
                p->setPlayConfigDetails (ins, 2, rate, 512);
                p->prepareToPlay (rate, 512);
            }
        }
        if (first.chance (0.01))
            for (auto& p : processors)
                p->releaseResources();
        if (first.chance (0.05))
        {
            const int index = (int) first.pick (2);
            // Sets parameter 0 or 1 to 0, 0.5 or 1.0.
            const auto value = (float) first.pick (3) * 0.5f;
            for (auto& p : processors)
                p->setParameter (index, value);
        }
        if (first.chance (0.02))
            for (auto& p : processors)
                p->overCounterLeft = p->overCounterRight = 0.0;

        const int n = first.blockSize();
        const auto a = first.block (n);
        const auto b = second.block (n);

        for (auto& p : processors)
        {
            // Each processor gets a fresh buffer, so it receives the same input whatever an
            // earlier processor did to its own buffer.
            juce::AudioBuffer<float> buffer (2, n);
            buffer.copyFrom (0, 0, a.data(), n);
            buffer.copyFrom (1, 0, b.data(), n);
            p->processBlock (buffer, midi);
        }

        // The editor's ticks within the block: display values at a few fractions, now and then a click.
        for (int tick = 0; tick < 2; ++tick)
        {
            // Fractions go up to 1.5, so display values are also taken past the block's end.
            const auto f = (float) first.uniform (0.0, 1.5);
            const bool click = first.chance (0.05);
            for (auto& p : processors)
            {
                if (click)
                    p->resetHold();
                p->needleDisplayLeft (f);
                p->needleDisplayRight (f);
                p->holdDisplayLeft (f);
                p->holdDisplayRight (f);
            }
        }

        // The comparison runs after every block, so a difference is reported at the block where it
        // first appears, along with that block's size.
        for (size_t i = 1; i < processors.size(); ++i)
            ASSERT_EQ (difference (*processors[0], *processors[i]), "")
                << "path " << i << ", block " << blockIndex << " of " << n << " samples";

        done += n;
    }
}
} // namespace
