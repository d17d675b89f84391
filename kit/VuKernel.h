#pragma once

// The VU meter kernel: per-sample metering of one block for the stereo VU processor (two
// needles) and the mono one (one needle).
//
// Per sample and channel: the input high-pass (CBiquad::processSample, rounded to float), the
// optional mid/side matrix in float, the rectified level, the drive
//   level * 1.4142136 * typeGain * signalGain * 0.8 * 1.033   (double, multiplied left to right),
// the needle's rise/fall pair (the rise filter's step while the drive is above the needle, else
// the fall filter's; the used filter's x1, x2, y0, y1, y2 copied into the other, each keeping its
// coefficients and its own denormal-offset sign, which flips only on the samples it runs), the
// needle as float, over counting of float(level * signalGain), and the peak hold (taken when the
// needle is at or above it; after holdSamples it falls by holdDecay, in double, kept as float).
//
// The owner's fields stay the truth between blocks: the kernel loads them at block start, runs
// the block in locals and stores them at block end, so changes made under the owner's callback
// lock between blocks (retuning, hold resets, cleared over counters) always land. Any filter
// history, needle, hold or counter that is no longer finite at block end is reset (filters to
// silence, values to 0). The audio is only read.
//
// Threads: the audio thread, under the owner's callback lock; nothing is allocated, no lock is
// taken, no system call made. The ballistic filters must be type 8 and the input filters type 1
// (as the processors construct them).

#include "kit/CBiquad.h"
#include "kit/MeterLanes.h"

namespace veld::kit
{
// The VU over threshold for over reference step 0: 8 dB above the reference level.
constexpr double vuOverAboveReference = 2.51188643150958;

// One needle's fields, as its owner keeps them between blocks.
struct VuChannel
{
    float& needle;
    float& peakHold;
    float& holdCounter; // samples since the hold last took a new maximum
    double& overCounter;
    CBiquad& input;     // the 4 Hz high-pass of this channel's input
    CBiquad& rise;      // the ballistic pair
    CBiquad& fall;
};

// What the owner reads from its settings and parameters once per block.
struct VuBlock
{
    bool midSide = false;          // stereo only: needles on mid and side
    float midGain = 1.0f;          // kit::midGain (midAttenuation)
    double typeGain = 1.096;       // 1.114 for type A, 1.096 for type B
    double signalGain = 1.0;
    double overThreshold = vuOverAboveReference; // kit::overThreshold (step, signalGain, vuOverAboveReference)
    double overCountSamples = 1.0;
    float holdSamples = 0.0f;
    double holdDecay = 0.0;
};

// Two needles. With `right` input null (one input channel) only left.input runs, on `left`, and
// its result serves both channels; right.input is not touched.
void runVuStereo (const VuBlock& block, const VuChannel& left, const VuChannel& right,
                  const float* leftInput, const float* rightInput, int numSamples,
                  KernelPath path = KernelPath::automatic);

// One needle on m = (|a| + |b|) * 0.5 (the sum in float, the halving in double, rounded to float)
// of the high-passed inputs a (channel.input) and b (secondInput); with `secondSamples` null (one
// input channel) on m = |a|, and secondInput is not touched.
void runVuMono (const VuBlock& block, const VuChannel& channel, CBiquad& secondInput,
                const float* firstSamples, const float* secondSamples, int numSamples,
                KernelPath path = KernelPath::automatic);
} // namespace veld::kit
