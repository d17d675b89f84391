#pragma once

// The PPM kernel: per-sample metering of one block for the stereo PPM processor (two needles)
// and the mono one (one needle, on input channel 0).
//
// Per sample and channel: the input high-pass (CBiquad::processSample, rounded to float), the
// mid/side matrix in float when the owner asks for it, the level
//   D = float(|a| * signalGain)   (|a| in float, the product in double),
// over counting of D, the one-pole needle
//   N += (D - N) * (D > N ? attack : release),  then N = (N + 1e-14) - 1e-14   (double),
// and the peak hold H with its counter K: when N > H, H = N and K = 0; when K (as double) is at
// least holdSamples, H += (0 - H) * release; K += 1, stopping at its maximum (2^31 - 1) so a
// long silence never overflows it while the hold keeps falling; then H = (H + 1e-14) - 1e-14.
//
// The owner's fields stay the truth between blocks: the kernel loads them at block start, runs
// the block in locals and stores them at block end. Any filter history, needle, hold or over
// count that is no longer finite at block end is reset (filter to silence, values to 0). A hold
// reset requested from another thread (a host parameter change) must be applied by the owner
// before the block, on the audio thread: a reset written into the fields while a block runs
// would be overwritten at block end. The audio is only read.
//
// Threads: the audio thread, under the owner's callback lock; nothing is allocated, no lock is
// taken, no system call made. The input filters must be type 1 (as the processors construct them).

#include "kit/CBiquad.h"
#include "kit/MeterLanes.h"

#include <cstdint>

namespace veld::kit
{
// The PPM over threshold for over reference step 0: 8.15 dB above the reference level.
constexpr double ppmOverAboveReference = 2.5556419010641385;

// One needle's fields, as its owner keeps them between blocks.
struct PpmChannel
{
    double& needle;           // 1.0 = the reference level
    double& peakHold;
    std::int32_t& holdCounter; // samples since the hold last took a new maximum
    double& overCounter;
    CBiquad& input;           // the 4 Hz high-pass of this channel's input
};

// The per-sample coefficients. Each instance derives its own at its own sample rate (instances
// in one process may run at different rates); only the times are shared settings.
struct PpmCoefficients
{
    double attack = 1.0;      // rising needle: a step followed to within 1 % after integrationMs
    double release = 0.0;     // falling needle and falling hold: down by a factor 16 in returnTimeMs
    double holdSamples = 0.0; // the hold time in samples

    // From the times in milliseconds at a sample rate in Hz: attack 1 - 0.01^(1 / (integrationMs
    // * rate * 0.001)) when integrationMs > 0.05, else 1; release 1 - 0.0625^(1 / (returnTimeMs
    // * rate * 0.001)); holdSamples holdTimeMs * 0.001 * rate.
    static PpmCoefficients derive (double integrationMs, double returnTimeMs, double holdTimeMs, double sampleRate);
};

// What the owner reads from its settings, parameters and coefficients once per block.
struct PpmBlock
{
    bool midSide = false;     // stereo only: lrmsParameter > 0.5
    float midGain = 1.0f;     // kit::midGain (midAttenuation)
    double signalGain = 1.0;
    double overThreshold = ppmOverAboveReference; // kit::overThreshold (step, signalGain, ppmOverAboveReference)
    double overCountSamples = 1.0;
    PpmCoefficients coefficients;
};

// Two needles. With `rightInput` null (one input channel) only left.input runs, on `leftInput`,
// and its result serves both channels; right.input is not touched.
void runPpmStereo (const PpmBlock& block, const PpmChannel& left, const PpmChannel& right,
                   const float* leftInput, const float* rightInput, int numSamples,
                   KernelPath path = KernelPath::automatic);

// One needle on input channel 0 alone (block.midSide is not used).
void runPpmMono (const PpmBlock& block, const PpmChannel& channel, const float* input, int numSamples,
                 KernelPath path = KernelPath::automatic);
} // namespace veld::kit
