// The stereo PPM plug-in as a user and a host meet it: the VST2 file in the host tool, its editor
// in a real window on a virtual display while a tone plays at real-time pace, clicked with real
// pointer events and checked on screenshots against our own artwork and the PPM needle law.
// Every screenshot stays in the build tree (tests/e2e/screenshots/<test>/) for a look by eye.

#include "HostRun.h"
#include "PpmScreenChecks.h"
#include "ScreenChecks.h"

#include "VeldCorraArt.h"
#include "VeldKitArt.h"
#include "corra/PpmNeedleLaw.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace veld::e2e;
using veld::corra::ppmNeedleAngleDegrees;

struct Art
{
    juce::Image faceLR = loadPng (VeldCorraArt::face_lr_png, VeldCorraArt::face_lr_pngSize);
    juce::Image faceMS = loadPng (VeldCorraArt::face_ms_png, VeldCorraArt::face_ms_pngSize);
    juce::Image settingsFace = loadPng (VeldCorraArt::settings_face_png, VeldCorraArt::settings_face_pngSize);
    juce::Image led = loadPng (VeldCorraArt::over_led_png, VeldCorraArt::over_led_pngSize);
    juce::Image midSwitch = loadPng (VeldCorraArt::mid_atten_switch_png, VeldCorraArt::mid_atten_switch_pngSize);
    juce::Image lrms = loadPng (VeldKitArt::lrms_switch_png, VeldKitArt::lrms_switch_pngSize);
    juce::Image hold = loadPng (VeldKitArt::hold_selector_png, VeldKitArt::hold_selector_pngSize);
};

const Art& art()
{
    static const Art a;
    return a;
}

const juce::Rectangle<int> wholeFace { 0, 0, 540, 167 };
const juce::Rectangle<int> midSwitch { 200, 34, 70, 67 }, referenceKnob { 24, 34, 43, 41 }, referenceLabel { 14, 73, 62, 14 };

// The settings face's controls and labels, left out where the bare face is compared.
const std::vector<juce::Rectangle<int>> settingsControls {
    referenceKnob, { 136, 33, 43, 41 }, { 80, 109, 43, 41 }, { 192, 109, 43, 41 }, { 418, 33, 43, 41 },
    { 475, 109, 43, 41 }, midSwitch, referenceLabel, { 132, 72, 52, 14 }, { 187, 147, 52, 14 }, { 75, 147, 52, 14 },
    { 280, 84, 110, 14 },
};

const juce::Image& faceImage (int face) { return face == 0 ? art().faceLR : art().faceMS; }

// Which meter face the editor shows: 0 LR, 1 MS, -1 neither (outside the meters and controls).
int shownFace (const juce::Image& editor)
{
    const std::vector<juce::Rectangle<int>> skip { ppmMeterArea (0), ppmMeterArea (1), lrmsArea, holdArea, helpArea };
    const auto lr = meanDifference (editor, wholeFace, art().faceLR, {}, skip);
    const auto ms = meanDifference (editor, wholeFace, art().faceMS, {}, skip);
    return std::min (lr, ms) > 1.0 ? -1 : (lr < ms ? 0 : 1);
}

// Frames of the sprites as they show: the LED 0 off, 1 latched, 2 over; the LR/MS switch 0 LR,
// 1 MS; the hold selector 0 Off, 1 On, 2 Infinity; the mid switch 0, 1, 2 (0, -3, -6 dB).
int shownFrame (const juce::Image& editor, juce::Rectangle<int> area, const juce::Image& background,
                const juce::Image& sprite, const std::vector<int>& frameYs)
{
    const auto m = closestFrame (editor, area, background, sprite, frameYs);
    return m.difference < 3.0 ? m.frame : -1;
}

int shownLed (const juce::Image& editor, int meter, int face)
{
    return shownFrame (editor, ppmLedArea (meter), faceImage (face), art().led, { 0, 20, 40 });
}

int shownHold (const juce::Image& editor, int face)
{
    return shownFrame (editor, holdArea, faceImage (face), art().hold, { 0, 24, 48 });
}

// The needle's angle on a meter of a face (0 LR, 1 MS).
double needleAngle (const juce::Image& editor, int meter, int face)
{
    return ppmNeedleAngle (editor, meter, faceImage (face));
}

// Red hold-mark pixels on a meter within `window` degrees of an angle.
int holdMarkPixels (const juce::Image& editor, int meter, double degrees, double window = 4.0, int face = 0)
{
    return ppmHoldMarkPixels (editor, meter, faceImage (face), degrees, window);
}

class CorraOnScreen : public OnScreenTest
{
protected:
    // The editor command on the Corra VST2 file: a 1 kHz sine peaking at -12 dBFS (the default
    // reference level), blocks of 512.
    HostRun hostEditor (const juce::String& script, int instances = 1, const juce::String& rates = "48000")
    {
        auto run = runHost ({ "editor", VELD_CORRA_VST2_FILE, "--rate", rates.upToFirstOccurrenceOf (",", false, false),
                              "--instance-rates", rates, "--block", "512", "--instances", juce::String (instances),
                              "--script", script });
        output = run.output;
        return run;
    }
};

TEST_F (CorraOnScreen, TheToneReadsMark4TheBurstLatchesTheOverAndHoldMarksShowUntilHostAutomationHidesThem)
{
    const auto run = hostEditor ("open; wait 1500; shot " + shot ("1-tone.png")
                                 + "; param 0 1; wait 100; wave square; level 0; wait 150; wave sine; level -12; wait 300; shot "
                                 + shot ("2-after-burst.png") + "; click 60 40; wait 200; shot " + shot ("3-meter-clicked.png")
                                 + "; wave square; level 0; wait 150; wave sine; level -12; wait 850; shot " + shot ("4-held-again.png")
                                 + "; param 0 0; wait 100; shot " + shot ("5-hold-off-by-host.png"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    ASSERT_EQ (run.editorArea().getWidth(), 540) << run.output;
    ASSERT_EQ (run.editorArea().getHeight(), 167) << run.output;

    // A sine peaking at the reference level reads 1.0: mark 4, straight up.
    const auto tone = editor (run, "1-tone.png");
    EXPECT_EQ (shownFace (tone), 0);
    EXPECT_EQ (shownHold (tone, 0), 0);
    for (int meter = 0; meter < 2; ++meter)
    {
        EXPECT_NEAR (needleAngle (tone, meter, 0), ppmNeedleAngleDegrees (veld::corra::ppmMarkValue (4)), 1.0) << meter;
        EXPECT_EQ (shownLed (tone, meter, 0), 0) << meter;
        EXPECT_EQ (holdMarkPixels (tone, meter, 90.0, 60.0), 0) << meter; // hold Off: no marks
    }

    // A 0 dBFS square burst is 12 dB over the reference: the over LEDs stay latched and, in On,
    // the hold marks stand at mark 7 for the hold time.
    const auto burst = editor (run, "2-after-burst.png");
    EXPECT_EQ (shownHold (burst, 0), 1);
    for (int meter = 0; meter < 2; ++meter)
    {
        EXPECT_EQ (shownLed (burst, meter, 0), 1) << meter;
        EXPECT_GT (holdMarkPixels (burst, meter, ppmNeedleAngleDegrees (veld::corra::ppmMarkValue (7))), 15) << meter;
    }

    // A click on a meter turns both latched LEDs off and restarts both holds from the needles.
    const auto clicked = editor (run, "3-meter-clicked.png");
    for (int meter = 0; meter < 2; ++meter)
    {
        EXPECT_EQ (shownLed (clicked, meter, 0), 0) << meter;
        EXPECT_EQ (holdMarkPixels (clicked, meter, ppmNeedleAngleDegrees (veld::corra::ppmMarkValue (7))), 0) << meter;
    }

    // Host automation of Hold to Off while the marks stand at mark 7 and the needles are back near
    // mark 4 (another strip): nothing of the marks stays on the face.
    const auto held = editor (run, "4-held-again.png"), off = editor (run, "5-hold-off-by-host.png");
    EXPECT_EQ (shownHold (off, 0), 0);
    for (int meter = 0; meter < 2; ++meter)
    {
        EXPECT_GT (holdMarkPixels (held, meter, ppmNeedleAngleDegrees (veld::corra::ppmMarkValue (7)), 8.0), 15) << meter;
        EXPECT_GT (needleAngle (held, meter, 0), ppmNeedleAngleDegrees (1.1)) << meter; // below the marks' strip
        EXPECT_EQ (holdMarkPixels (off, meter, 90.0, 60.0), 0) << meter;
    }
}

TEST_F (CorraOnScreen, FacesAndEveryMidSwitchPositionAsTheUserClicks)
{
    // The mid switch is clicked at its left, middle and right; each time the meter face in mid/side
    // shows the mid of the (equal) channels: 2 x the factor (+6, +3, 0 dB).
    juce::String script = "open; wait 600; click 50 154; wait 1200; shot " + shot ("1-mid-side.png")
                        + "; click 272 150; wait 300; shot " + shot ("2-settings.png");
    const int clickX[] { 205, 235, 265 };
    const char* switchShots[] { "3-mid-0.png", "3-mid-1.png", "3-mid-2.png" };
    const char* meterShots[] { "4-ms-mid-0.png", "4-ms-mid-1.png", "4-ms-mid-2.png" };
    for (int position = 0; position < 3; ++position)
        script << "; click " << clickX[position] << " 67; wait 300; shot " << shot (switchShots[position])
               << "; click 345 130; wait 1200; shot " << shot (meterShots[position]) << "; click 272 150; wait 300";
    const auto run = hostEditor (script);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The click on the LR/MS switch reaches the host as automation of both parameters.
    EXPECT_TRUE (run.printed ("automation: instance 1 parameter 0 value 0.000\nautomation: instance 1 parameter 1 value 1.000"))
        << run.output;

    const auto ms = editor (run, "1-mid-side.png");
    EXPECT_EQ (shownFace (ms), 1);
    EXPECT_EQ (shownFrame (ms, lrmsArea, art().faceMS, art().lrms, { 0, 24 }), 1);
    EXPECT_NEAR (needleAngle (ms, 0, 1), angleOfDb (20.0 * std::log10 (2.0 * 0.708)), 1.0);
    EXPECT_NEAR (needleAngle (ms, 1, 1), ppmNeedleAngleDegrees (0.16), 1.0); // no side: the floor

    const auto settings = editor (run, "2-settings.png");
    EXPECT_LT (meanDifference (settings, wholeFace, art().settingsFace, {}, settingsControls), 1.0);
    EXPECT_EQ (shownFrame (settings, midSwitch, art().settingsFace, art().midSwitch, { 0, 67, 134 }), 1);

    const double factors[] { 1.0, 0.708, 0.5 };
    for (int position = 0; position < 3; ++position)
    {
        SCOPED_TRACE (position);
        EXPECT_EQ (shownFrame (editor (run, switchShots[position]), midSwitch, art().settingsFace, art().midSwitch, { 0, 67, 134 }),
                   position);
        const auto meters = editor (run, meterShots[position]);
        EXPECT_EQ (shownFace (meters), 1);
        EXPECT_NEAR (needleAngle (meters, 0, 1), angleOfDb (20.0 * std::log10 (2.0 * factors[position])), 1.0);
    }
}

TEST_F (CorraOnScreen, HostAutomationMovesTheControlsAndComesBackAsNoAutomation)
{
    // Looked at 100 ms after each step: the next audio block (10.7 ms) applies it, the next
    // 30 ms tick shows it.
    const auto run = hostEditor ("open; wait 800; param 1 1; wait 100; shot " + shot ("1-ms.png")
                                 + "; param 0 0.5; wait 100; shot " + shot ("2-infinity.png")
                                 + "; param 0 1; wait 100; shot " + shot ("3-on.png")
                                 + "; param 1 0; param 0 0; wait 100; shot " + shot ("4-lr-off.png")
                                 + "; click 505 154; wait 300; params");
    ASSERT_EQ (run.exitCode, 0) << run.output;

    struct Case { const char* file; int face, hold; };
    const Case cases[] { { "1-ms.png", 1, 0 }, { "2-infinity.png", 1, 2 }, { "3-on.png", 1, 1 }, { "4-lr-off.png", 0, 0 } };
    for (const auto& c : cases)
    {
        const auto shown = editor (run, c.file);
        EXPECT_EQ (shownFace (shown), c.face) << c.file;
        EXPECT_EQ (shownFrame (shown, lrmsArea, faceImage (c.face), art().lrms, { 0, 24 }), c.face) << c.file;
        EXPECT_EQ (shownHold (shown, c.face), c.hold) << c.file;
    }

    // After the opening push the host's own changes come back as no automation; the user's click
    // on "On" does.
    const auto afterOpening = run.output.fromFirstOccurrenceOf (": param 1 1", false, false);
    EXPECT_FALSE (afterOpening.upToFirstOccurrenceOf (": click 505 154", false, false).contains ("automation:")) << run.output;
    EXPECT_TRUE (run.printed ("automation: instance 1 parameter 0 value 1.000")) << run.output;
    EXPECT_TRUE (run.printed ("instance 1 parameter 0: \"Hold\" value 1.000 text \"On\"")) << run.output;
}

TEST_F (CorraOnScreen, TwoInstancesAtTwoRatesShareTheSettingsAndKeepTheirOwnTiming)
{
    // One instance at 44.1 kHz, one at 96 kHz. After 300 ms without a signal both needles have
    // fallen 7.2 dB (24.08 dB per second of return time) from the reference mark.
    const auto run = hostEditor ("open; wait 1200; level off; wait 300; shot " + shot ("1-falling.png")
                                     + "; level -12; click 272 150 1; click 272 150 2; wait 400; shot " + shot ("2-settings.png")
                                     + "; drag 45 54 0 -40 1; wait 300; shot " + shot ("3-reference-turned-in-1.png"),
                                 2, "44100,96000");
    ASSERT_EQ (run.exitCode, 0) << run.output;
    ASSERT_FALSE (run.editorArea (2).isEmpty()) << run.output;
    EXPECT_TRUE (run.printed ("instance rates: 44100 96000 Hz")) << run.output;

    // The two editors tick on their own (30 ms, 0.7 dB of fall, apart at most), and the shot lands
    // within a few ticks; a return time taken at the other instance's rate would put the needles
    // 4 to 8 dB (15 to 30 degrees) apart.
    const auto falling1 = editor (run, "1-falling.png", 1), falling2 = editor (run, "1-falling.png", 2);
    for (int meter = 0; meter < 2; ++meter)
    {
        const double a1 = needleAngle (falling1, meter, 0), a2 = needleAngle (falling2, meter, 0);
        EXPECT_NEAR (a1, a2, 4.0) << meter;
        // Both have fallen at least the 300 ms worth (a loaded machine may take the shot later,
        // which only lets them fall further; a larger angle is a lower level).
        EXPECT_GT (a1, angleOfDb (-24.08 * 0.3) - 8.0) << meter;
        EXPECT_GT (a2, angleOfDb (-24.08 * 0.3) - 8.0) << meter;
    }

    // The reference turned in the first window moves the second window's knob and label; the
    // label is redrawn in full, so no column of its old, wider text stays.
    const auto before2 = editor (run, "2-settings.png", 2);
    const auto after1 = editor (run, "3-reference-turned-in-1.png", 1), after2 = editor (run, "3-reference-turned-in-1.png", 2);
    EXPECT_LT (meanDifference (after2, referenceKnob, after1, referenceKnob.getPosition()), 0.5);
    EXPECT_EQ (differingPixels (after2, referenceLabel, after1, referenceLabel.getPosition()), 0);
    EXPECT_GT (meanDifference (after2, referenceKnob, before2, referenceKnob.getPosition()), 2.0);
    EXPECT_GT (meanDifference (after2, referenceLabel, before2, referenceLabel.getPosition()), 2.0);
}
} // namespace
