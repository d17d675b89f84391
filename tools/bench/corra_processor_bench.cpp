// Cost of the stereo PPM processor's processBlock per stereo sample: 48 kHz, 512-sample blocks,
// on a music-like signal in L/R and M/S, and on digital silence after a loud passage.
#include "ProcessorBench.h"
#include "corra/VeldCorraAudioProcessor.h"

namespace
{
using namespace veld::bench;

auto prepared (bool midSide) { return preparedStereo<veld::corra::VeldCorraAudioProcessor> (1, midSide); }

void corraMusic (benchmark::State& state, bool midSide)
{
    runMusicLike (state, *prepared (midSide), 2);
}

void corraSilenceAfterLoud (benchmark::State& state, bool midSide)
{
    runSilenceAfterLoud (state, *prepared (midSide));
}
} // namespace

// Items are stereo samples; the time per item is the cost of one stereo sample.
BENCHMARK_CAPTURE (corraMusic, CorraMusicLR, false);
BENCHMARK_CAPTURE (corraMusic, CorraMusicMS, true);
BENCHMARK_CAPTURE (corraSilenceAfterLoud, CorraLR, false);
BENCHMARK_CAPTURE (corraSilenceAfterLoud, CorraMS, true);
