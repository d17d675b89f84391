// Cost of the VU processors' processBlock per frame (one sample on every input): the stereo VU
// and the mono VU (from two inputs or one), 48 kHz, 512-sample blocks, on a music-like signal and
// on digital silence after a loud passage (no denormal stall).
#include "ProcessorBench.h"
#include "arlo/VeldArloAudioProcessor.h"
#include "arlom/VeldArloMAudioProcessor.h"

namespace
{
using namespace veld::bench;

auto prepared (bool midSide) { return preparedStereo<veld::arlo::VeldArloAudioProcessor> (0, midSide); }

void processMusic (benchmark::State& state, bool midSide)
{
    runMusicLike (state, *prepared (midSide), 2);
}

void processSilenceAfterLoud (benchmark::State& state)
{
    runSilenceAfterLoud (state, *prepared (false));
}

// The mono VU meter on the same signal, with both channels as its two inputs or the first alone.
void processMonoMusic (benchmark::State& state, int inputs)
{
    veld::arlom::VeldArloMAudioProcessor p;
    p.setPlayConfigDetails (inputs, inputs, rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    runMusicLike (state, p, inputs);
}
} // namespace

// Items are frames; the time per item is the cost of one stereo (or, for one input, mono) sample.
BENCHMARK_CAPTURE (processMusic, ArloMusicLR, false);
BENCHMARK_CAPTURE (processMusic, ArloMusicMS, true);
BENCHMARK (processSilenceAfterLoud)->Name ("processSilenceAfterLoud/ArloLR");
BENCHMARK_CAPTURE (processMonoMusic, ArloMMusicTwoInputs, 2);
BENCHMARK_CAPTURE (processMonoMusic, ArloMMusicOneInput, 1);
