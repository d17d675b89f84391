// Runs the stereo VU processor on a generated test signal and prints what its meters read:
// a 1 kHz sine at -12 dBFS for a second, a 0 dBFS burst, a +1 dBFS burst (float audio may go
// beyond full scale), then silence. The settings come from
// the user's settings store, as they would in a host.
#include "arlo/MeterSettings.h"
#include "arlo/VeldArloAudioProcessor.h"
#include "tools/demo_shared/SineDemo.h"

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using veld::arlo::MeterSettings;
using veld::arlo::VeldArloAudioProcessor;
using namespace veld::demo;

// The callback prints a row when the 1-based block count is a multiple of this number, so rows
// come after blocks 50, 100, 150 and so on.
constexpr int rowEveryBlocks = 50; // a table row every 50 ms

// Keep the reference sine first: the summary measures only the first segments[0].seconds of needle
// values.
const Segment segments[] {
    { "-12 dBFS", 1.0, -12.0 },
    { "0 dBFS", 0.3, 0.0 },
    { "+1 dBFS", 0.2, 1.0 },
    { "silence", 2.0, -300.0 },
};

std::string vuText (float v)
{
    char text[32];
    // The log is taken only of positive values, because log10 of zero is minus infinity and of a
    // negative number is NaN.
    if (v > 0.0f)
        std::snprintf (text, sizeof text, "%7.4f %+7.2f", v, 20.0 * std::log10 (v));
    else
        std::snprintf (text, sizeof text, "%7.4f      --", v); // at or below the rest position
    // The buffer is copied into a std::string on return, so the caller holds no pointer into this
    // local array.
    return text;
}

std::string overText (double counter)
{
    char text[32];
    // The counter prints as a whole number, followed by " OVER" once it has reached the over
    // count. Otherwise five spaces keep the columns aligned.
    std::snprintf (text, sizeof text, "%6.0f%s", counter, counter >= MeterSettings::overCountSamples ? " OVER" : "     ");
    return text;
}

void printSettings (VeldArloAudioProcessor& p)
{
    const char* overReference[] { "+8 above reference", "-3 dBFS", "-1 dBFS", "0 dBFS" };
    // The over-reference setting moves in thirds, so times 3 and rounded it indexes the texts: 2/3
    // gives 2, "-1 dBFS". Out-of-range steps are clamped to the first or last text.
    const int step = (int) std::lround (MeterSettings::overReferenceStep * 3.0);

    std::printf ("Veld Arlo stereo VU meter, %g Hz, %d-sample blocks\n", rate, blockSize);
    // A meter type below 0.5 shows as A and anything else as B. The processor supplies the other
    // texts by setting index.
    std::printf ("settings: type %s, reference %s, integration %s, hold %s, over count %g, over reference %s\n",
                 MeterSettings::meterType < 0.5f ? "A" : "B", p.getSettingText (5).toRawUTF8(),
                 p.getSettingText (6).toRawUTF8(), p.getSettingText (8).toRawUTF8(),
                 (double) MeterSettings::overCountSamples, overReference[juce::jlimit (0, 3, step)]);
    std::printf ("signal: 1 kHz sine, left at the level shown, right 6 dB lower; channel mode L/R\n\n");
    std::printf ("VU value v reads 20*log10(v) VU; 1.0 is the 0 VU mark; -- is at or below the rest position.\n");
    std::printf ("over: consecutive samples at or above the over threshold; once it reaches the over count it\n"
                 "stays (OVER) until an editor clears it, and there is no editor here.\n\n");
}
} // namespace

int main (int argc, char** argv)
{
    // When printedUsage reports that it handled the arguments, main exits with the code it set.
    // The if-initialiser keeps exitCode local to this test.
    if (int exitCode = 0; printedUsage (argc, argv, "VELDARLO", exitCode))
        return exitCode;

    VeldArloAudioProcessor p;
    prepareStereo (p);
    printSettings (p);

    std::printf ("  time  signal    |  needle L (v, VU)   hold L (v, VU)   over L    |  needle R (v, VU)   hold R (v, VU)   over R\n");
    std::printf ("  ----  --------  |  ----------------  ----------------  ------    |  ----------------  ----------------  ------\n");

    // For the summary.
    std::vector<float> needleLeft;
    // This starts at 0, so the summary reports 0 if the hold never rises above rest.
    float highestHold = 0.0f;
    // -1 means the over count has not been reached yet; otherwise this is the sample position of
    // the first block where it was.
    long firstOverSample = -1;

    // The right channel 6 dB lower.
    playSegments (p, segments, 0.5f, [&] (const Segment& segment, int block, long sample) {
        // There is one entry per block, so entry i is the left needle after block i. The summary
        // indexes this vector by block.
        needleLeft.push_back (p.needleLeft);
        highestHold = std::max (highestHold, p.peakHoldLeft);
        // Only the first crossing is kept, because the counter stays at or above the count once it
        // is latched.
        if (firstOverSample < 0 && p.overCounterLeft >= MeterSettings::overCountSamples)
            firstOverSample = sample;

        // Using block + 1 means the first row is printed after 50 whole blocks, not at block 0.
        if ((block + 1) % rowEveryBlocks == 0)
            std::printf ("%6.2f  %-8s  |  %s  %s  %s  |  %s  %s  %s\n", (double) sample / rate, segment.label,
                         vuText (p.needleLeft).c_str(), vuText (p.peakHoldLeft).c_str(),
                         overText (p.overCounterLeft).c_str(), vuText (p.needleRight).c_str(),
                         vuText (p.peakHoldRight).c_str(), overText (p.overCounterRight).c_str());
    });

    // Summary of the reference sine: where the needle settled and how long it took.
    const int sineBlocks = (int) std::lround (segments[0].seconds * rate / blockSize);
    // The settled value is the needle after the sine's last block. With 1 ms blocks, 1 s is 1000
    // blocks, so this reads entry 999.
    const float settled = needleLeft[(size_t) sineBlocks - 1];
    int rise = 0;
    // This counts the blocks before the needle first reaches 99 % of the settled value. If it
    // never does, the count stops at sineBlocks.
    while (rise < sineBlocks && needleLeft[(size_t) rise] < 0.99f * settled)
        ++rise;
    // This is the highest needle value during the sine, so a needle that overshoots before
    // settling shows above the settled value.
    const float overshoot = *std::max_element (needleLeft.begin(), needleLeft.begin() + sineBlocks);

    std::printf ("\nsummary (left channel):\n");
    // rise + 1 turns the 0-based block index into elapsed blocks. The multiplication comes before
    // the integer division, so 300 blocks of 48 samples at 48000 Hz gives 300 ms.
    std::printf ("  -12 dBFS sine: needle %s after 1 s; 99 %% of it after %d ms; highest %s\n",
                 vuText (settled).c_str(), (rise + 1) * blockSize * 1000 / (int) rate, vuText (overshoot).c_str());
    std::printf ("  bursts: highest hold %s\n", vuText (highestHold).c_str());
    // A negative value means the left over counter never reached the count during any segment.
    if (firstOverSample >= 0)
        std::printf ("  over count reached at %.3f s (a 0 dBFS sine stays just below 0 dBFS after the 4 Hz high-pass)\n",
                     (double) firstOverSample / rate);
    else
        std::printf ("  over count never reached\n");

    return 0;
}
