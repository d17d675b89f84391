// Runs the stereo PPM processor on a generated test signal and prints what its meters read: a
// 1 kHz sine peaking at -12 dBFS (the default reference level, so it reads 1.0, mark 4) for a
// second, a 0 dBFS burst, then silence. The settings come from the user's settings store, as
// they would in a host.
#include "corra/MeterSettings.h"
#include "corra/VeldCorraAudioProcessor.h"
#include "tools/demo_shared/SineDemo.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
using veld::corra::MeterSettings;
using veld::corra::VeldCorraAudioProcessor;
using namespace veld::demo;

constexpr int rowEveryBlocks = 100; // a table row every 100 ms

const Segment segments[] {
    { "-12 dBFS", 1.0, -12.0 },
    { "0 dBFS", 0.3, 0.0 },
    { "silence", 1.5, -300.0 },
};

// A PPM value v (1.0 = the reference level) and its dB relative to the reference.
std::string ppmText (double v)
{
    char text[32];
    if (v > 1e-6)
        std::snprintf (text, sizeof text, "%7.4f %+6.1f dB", v, 20.0 * std::log10 (v));
    else
        std::snprintf (text, sizeof text, "%7.4f       --", v);
    return text;
}
} // namespace

int main (int argc, char** argv)
{
    if (int exitCode = 0; printedUsage (argc, argv, "VELDCORRA", exitCode))
        return exitCode;

    VeldCorraAudioProcessor p;
    prepareStereo (p);

    std::printf ("Veld Corra stereo PPM, %g Hz, %d-sample blocks\n", rate, blockSize);
    std::printf ("settings: reference %s, integration %s, hold %s, return %s, over count %g\n",
                 p.getSettingText (3).toRawUTF8(), p.getSettingText (4).toRawUTF8(), p.getSettingText (5).toRawUTF8(),
                 p.getSettingText (6).toRawUTF8(), (double) MeterSettings::overCountSamples);
    std::printf ("signal: 1 kHz sine on both channels at the peak level shown; channel mode L/R, hold Off\n");
    std::printf ("A PPM value is the level relative to the reference level: 1.0 is mark 4 on the face.\n\n");
    std::printf ("  time  signal    |  needle (v, dB)            hold (v, dB)              over\n");
    std::printf ("  ----  --------  |  ------------------------  ------------------------  ----\n");

    double settled = 0.0;
    playSegments (p, segments, 1.0f, [&] (const Segment& segment, int block, long sample) {
        if (segment.dbfs == -12.0)
            settled = p.needleLeft;

        if ((block + 1) % rowEveryBlocks == 0)
            std::printf ("%6.2f  %-8s  |  %s  %s  %s\n", (double) sample / rate, segment.label,
                         ppmText (p.needleLeft).c_str(), ppmText (p.peakHoldLeft).c_str(),
                         p.overCounterLeft >= MeterSettings::overCountSamples ? "OVER" : "");
    });

    std::printf ("\nsummary: the sine peaking at -12 dBFS reads %.4f (%+.2f dB against the reference)\n", settled,
                 20.0 * std::log10 (settled));
    return 0;
}
