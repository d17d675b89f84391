// Runs the stereo PPM processor on a generated test signal and prints what its meters read: a
// 1 kHz sine peaking at -12 dBFS (the default reference level, so it reads 1.0, mark 4) for a
// second, a 0 dBFS burst, then silence. The settings come from the user's settings store, as
// they would in a host.
#include "corra/MeterSettings.h"
#include "corra/VeldCorraAudioProcessor.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
using veld::corra::MeterSettings;
using veld::corra::VeldCorraAudioProcessor;

constexpr double rate = 48000.0;
constexpr int blockSize = 48;       // 1 ms
constexpr int rowEveryBlocks = 100; // a table row every 100 ms

struct Segment
{
    const char* label;
    double seconds;
    double dbfs; // peak level of the 1 kHz sine; below -200 is silence
};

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
    for (int i = 1; i < argc; ++i)
    {
        std::printf ("usage: %s\n(no options; settings are read from $XDG_CONFIG_HOME/Veld-works/VELDCORRA)\n", argv[0]);
        return std::strcmp (argv[i], "--help") == 0 ? 0 : 2;
    }

    VeldCorraAudioProcessor p;
    p.setPlayConfigDetails (2, 2, rate, blockSize);
    p.prepareToPlay (rate, blockSize);

    std::printf ("Veld Corra stereo PPM, %g Hz, %d-sample blocks\n", rate, blockSize);
    std::printf ("settings: reference %s, integration %s, hold %s, return %s, over count %g\n",
                 p.getSettingText (3).toRawUTF8(), p.getSettingText (4).toRawUTF8(), p.getSettingText (5).toRawUTF8(),
                 p.getSettingText (6).toRawUTF8(), (double) MeterSettings::overCountSamples);
    std::printf ("signal: 1 kHz sine on both channels at the peak level shown; channel mode L/R, hold Off\n");
    std::printf ("A PPM value is the level relative to the reference level: 1.0 is mark 4 on the face.\n\n");
    std::printf ("  time  signal    |  needle (v, dB)            hold (v, dB)              over\n");
    std::printf ("  ----  --------  |  ------------------------  ------------------------  ----\n");

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    long sample = 0;
    int block = 0;
    double settled = 0.0;

    for (const auto& segment : segments)
    {
        const double amplitude = segment.dbfs < -200.0 ? 0.0 : std::pow (10.0, segment.dbfs / 20.0);
        const long blocks = std::lround (segment.seconds * rate / blockSize);

        for (long b = 0; b < blocks; ++b, ++block)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto s = (float) (amplitude * std::sin (6.283185307179586 * 1000.0 * (double) (sample + i) / rate));
                buffer.setSample (0, i, s);
                buffer.setSample (1, i, s);
            }

            p.processBlock (buffer, midi);
            sample += blockSize;
            if (segment.dbfs == -12.0)
                settled = p.needleLeft;

            if ((block + 1) % rowEveryBlocks == 0)
                std::printf ("%6.2f  %-8s  |  %s  %s  %s\n", (double) sample / rate, segment.label,
                             ppmText (p.needleLeft).c_str(), ppmText (p.peakHoldLeft).c_str(),
                             p.overCounterLeft >= MeterSettings::overCountSamples ? "OVER" : "");
        }
    }

    std::printf ("\nsummary: the sine peaking at -12 dBFS reads %.4f (%+.2f dB against the reference)\n", settled,
                 20.0 * std::log10 (settled));
    return 0;
}
