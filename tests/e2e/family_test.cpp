// The family's eight plug-in files in one host process, as a studio host loads them: the four
// VST2 files with their windows side by side, the four AAX stand-in files playing beside them. Each
// file keeps its own settings and, in the mono editions, its own poller: Veld Arlo and Veld Corra
// save new settings in the same process, and each mono edition takes up its stereo product's save
// with its own poll (Veld ArloM's every 30.02 s, Veld CorraM's every 45.03 s), never with the
// other's. Then the eight are unloaded in a mixed order. The screenshots stay in the build tree.

#include "HostRun.h"
#include "PpmScreenChecks.h"
#include "ScreenChecks.h"

#include "VeldArloArt.h"
#include "arlom/ArloMArt.h"
#include "corram/CorraMArt.h"
#include "platform/WindowsRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace veld::e2e;
using veld::corra::ppmNeedleAngleDegrees;

struct Art
{
    juce::Image arlomFace = veld::arlom::decodeArloMArt ("meter_face_png").convertedToFormat (juce::Image::ARGB);
    juce::Image corramFace = veld::corram::decodeCorraMArt ("meter_face_png").convertedToFormat (juce::Image::ARGB);
    juce::Image backlight = loadPng (VeldArloArt::backlight_strip_png, VeldArloArt::backlight_strip_pngSize);
};

const Art& art()
{
    static const Art a;
    return a;
}

juce::String stored (const char* key, const char* name)
{
    return veld::platform::WindowsRegistry::getValue (juce::String ("HKEY_CURRENT_USER\\Software\\Veld-works\\") + key + "\\" + name,
                                                      "missing");
}

TEST (FamilyOnScreen, EightFilesInOneProcessEachWithItsOwnSettingsAndPoller)
{
    veld::test::clearConfigHome();
    const auto folder = screenshotFolder ("FamilyOnScreen");
    const auto shot = [&folder] (const juce::String& name) { return folder.getChildFile (name).getFullPathName(); };

    // Veld Arlo turns its backlight up, Veld Corra its reference down, each saving as its user
    // leaves its settings face; then a look every 4 s until both mono editions have polled.
    constexpr int looks = 20;
    juce::String script = "open; wait 1500; shot " + shot ("1-family.png")
                        + "; click 272 150 1; wait 500; drag 216 53 0 -300 1; wait 200; drag 216 53 0 -300 1; wait 300; click 300 20 1"
                          "; click 272 150 2; wait 500; drag 45 54 0 300 2; wait 200; drag 45 54 0 300 2; wait 300; click 300 20 2";
    for (int look = 0; look < looks; ++look)
        script << "; wait 4000; shot " << shot ("look-" + juce::String (look).paddedLeft ('0', 2) + ".png");
    script << "; params; unload 6; unload 3; unload 8; unload 1; unload 5; unload 4; unload 2; unload 7; wait 300";

    const auto run = runHost ({ "editor", VELD_ARLO_VST2_FILE, "--rate", "48000", "--block", "512",
                                "--also", VELD_CORRA_VST2_FILE, "--also", VELD_ARLOM_VST2_FILE, "--also", VELD_CORRAM_VST2_FILE,
                                "--also", VELD_ARLO_AAX_FILE, "--also", VELD_CORRA_AAX_FILE, "--also", VELD_ARLOM_AAX_FILE,
                                "--also", VELD_CORRAM_AAX_FILE, "--script", script });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Four windows, named by their plug-ins, side by side; the AAX stand-ins without one.
    const char* titles[] { "Veld Arlo (1)", "Veld Corra (2)", "Veld ArloM (3)", "Veld CorraM (4)" };
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (run.printed ("editor " + juce::String (i + 1) + ": window \"" + titles[i] + "\"")) << run.output;
    for (int i = 5; i <= 8; ++i)
    {
        EXPECT_TRUE (run.printed ("editor " + juce::String (i) + ": none")) << run.output;
        EXPECT_TRUE (run.printed ("instance " + juce::String (i) + ": unloaded (AAX stand-in)")) << run.output;
    }
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE (run.printed ("instance " + juce::String (i) + ": unloaded (VST2)")) << run.output;
    // In their places on the second row: where the host put them, or moved right and down by the
    // window manager's frame, which a busy machine sometimes leaves in between.
    const auto inPlace = [] (juce::Rectangle<int> area, juce::Point<int> place) {
        const auto by = area.getPosition() - place;
        return by.x >= 0 && by.x <= 4 && by.y >= 0 && by.y <= 24;
    };
    EXPECT_TRUE (inPlace (run.editorArea (3), { 40, 300 })) << run.output;
    EXPECT_TRUE (inPlace (run.editorArea (4), { 640, 300 })) << run.output;

    // What the two stereo products saved, and what the mono editions show for it: Veld ArloM the
    // backlight frame, Veld CorraM the needle for the sine peaking at -12 dBFS.
    const float backlight = stored ("VELDARLO", "vuBacklit").getFloatValue();
    const float reference = stored ("VELDCORRA", "corraReference").getFloatValue();
    const int brighter = (int) std::trunc (backlight * 4.0 + 0.5);
    const double referenceGain = std::pow (10.0, (24.0 * reference - 24.0) * 0.05000000074505806);
    const double before = ppmNeedleAngleDegrees (veld::corra::ppmMarkValue (4)), after = ppmNeedleAngleDegrees (0.25 / referenceGain);
    ASSERT_NE (brighter, 2);
    ASSERT_GT (std::abs (after - before), 10.0) << reference;

    const auto arlomFrame = [&] (const juce::Image& screen) { return shownBacklightFrame (screen, art().backlight, { 12 }, 2.0); };
    const auto corramAngle = [&] (const juce::Image& screen) { return ppmNeedleAngle (screen, 0, art().corramFace); };
    const auto look = [&] (const juce::String& name, int instance) {
        return editorPixels (folder.getChildFile (name), run.editorArea (instance));
    };

    const auto opened = look ("1-family.png", 3);
    EXPECT_EQ (arlomFrame (opened), 2);
    EXPECT_NEAR (corramAngle (look ("1-family.png", 4)), before, 1.0);

    // Each mono edition switches once, at its own poll: Veld ArloM first.
    int arlomSwitched = -1, corramSwitched = -1;
    for (int i = 0; i < looks; ++i)
    {
        const auto name = "look-" + juce::String (i).paddedLeft ('0', 2) + ".png";
        SCOPED_TRACE (name);
        const int frame = arlomFrame (look (name, 3));
        const double angle = corramAngle (look (name, 4));
        EXPECT_TRUE (frame == 2 || frame == brighter) << frame;
        EXPECT_TRUE (std::abs (angle - before) < 1.5 || std::abs (angle - after) < 1.5) << angle;
        if (frame == brighter && arlomSwitched < 0)
            arlomSwitched = i;
        if (std::abs (angle - after) < 1.5 && corramSwitched < 0)
            corramSwitched = i;
        if (arlomSwitched >= 0)
            EXPECT_EQ (frame, brighter); // switched once, for good
        if (corramSwitched >= 0)
            EXPECT_NEAR (angle, after, 1.5);
    }
    EXPECT_GT (arlomSwitched, 0);              // not before its poll
    EXPECT_GT (corramSwitched, arlomSwitched); // Veld CorraM's own, later poll
}
} // namespace
