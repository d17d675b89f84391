// The host's bypass as a VST2 host gives it: the four VST2 files side by side in one host process,
// a tone playing, each bypassed by the published set-bypass opcode (44) while blocks keep coming.
// The tone stops while bypassed: the needles stay where the tone left them, since no block reaches
// the meters; once the bypass ends, the meters see the silence and the needles fall.

#include "HostRun.h"
#include "PpmScreenChecks.h"
#include "ScreenChecks.h"

#include "VeldArloArt.h"
#include "VeldCorraArt.h"
#include "arlom/ArloMArt.h"
#include "corram/CorraMArt.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace
{
using namespace veld::e2e;

struct Product
{
    const char* name;
    int meters;
    bool isPpm;
    std::function<double (const juce::Image&, int meter)> angle;
};

// The needle readers, against each face as it shows at the default backlight.
const std::vector<Product>& products()
{
    static const auto backlight = loadPng (VeldArloArt::backlight_strip_png, VeldArloArt::backlight_strip_pngSize);
    static const auto arloFace = faceWithBacklight (loadPng (VeldArloArt::face_lr_png, VeldArloArt::face_lr_pngSize), backlight, 2);
    static const auto corraFace = loadPng (VeldCorraArt::face_lr_png, VeldCorraArt::face_lr_pngSize);
    static const auto arlomFace =
        faceWithBacklight (veld::arlom::decodeArloMArt ("meter_face_png").convertedToFormat (juce::Image::ARGB), backlight, 2);
    static const auto corramFace = veld::corram::decodeCorraMArt ("meter_face_png").convertedToFormat (juce::Image::ARGB);

    static const std::vector<Product> table {
        { "Veld Arlo", 2, false, [] (const juce::Image& e, int m) { return needleAngle (e, m, arloFace); } },
        { "Veld Corra", 2, true, [] (const juce::Image& e, int m) { return ppmNeedleAngle (e, m, corraFace); } },
        { "Veld ArloM", 1, false, [] (const juce::Image& e, int m) { return needleAngle (e, m, arlomFace); } },
        { "Veld CorraM", 1, true, [] (const juce::Image& e, int m) { return ppmNeedleAngle (e, m, corramFace); } },
    };
    return table;
}

class BypassOnScreen : public OnScreenTest
{
};

TEST_F (BypassOnScreen, NeedlesStayWhileTheHostBypassesAndFallOnceTheBypassEnds)
{
    juce::String script = "open; wait 2000; shot " + shot ("1-tone.png");
    for (int i = 1; i <= 4; ++i)
        script << "; bypass on " << i;
    script << "; level off; wait 1200; shot " << shot ("2-bypassed-silence.png");
    for (int i = 1; i <= 4; ++i)
        script << "; bypass off " << i;
    script << "; wait 1500; shot " << shot ("3-silence.png");

    const auto run = runHost ({ "editor", VELD_ARLO_VST2_FILE, "--rate", "48000", "--block", "512", "--also", VELD_CORRA_VST2_FILE,
                                "--also", VELD_ARLOM_VST2_FILE, "--also", VELD_CORRAM_VST2_FILE, "--script", script });
    output = run.output;
    ASSERT_EQ (run.exitCode, 0);
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE (run.printed ("instance " + juce::String (i) + ": bypass on")) << i;

    for (size_t i = 0; i < products().size(); ++i)
    {
        const auto& p = products()[i];
        const int instance = (int) i + 1;
        const auto tone = editor (run, "1-tone.png", instance), bypassed = editor (run, "2-bypassed-silence.png", instance),
                   silence = editor (run, "3-silence.png", instance);

        for (int meter = 0; meter < p.meters; ++meter)
        {
            SCOPED_TRACE (juce::String (p.name) + " meter " + juce::String (meter));
            const double a1 = p.angle (tone, meter), a2 = p.angle (bypassed, meter), a3 = p.angle (silence, meter);
            ASSERT_TRUE (std::isfinite (a1) && std::isfinite (a2) && std::isfinite (a3)) << a1 << " " << a2 << " " << a3;

            // A larger angle is a lower level. Between blocks the editor carries a falling needle on
            // along the last block's slope; a PPM needle's last slope on a steady tone is a small
            // part of a dB, so it may have drifted down a little.
            EXPECT_GT (a2 - a1, -1.5) << "bypassed";
            EXPECT_LT (a2 - a1, p.isPpm ? 8.0 : 1.5) << "bypassed";
            EXPECT_GT (a3 - a1, 20.0) << "the bypass ended";
        }
    }
}
} // namespace
