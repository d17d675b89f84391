// The stereo VU plug-in as a user and a host meet it: the VST2 file in the host tool, its editor
// in a real window on a virtual display while a tone plays at real-time pace, clicked with real
// pointer events and checked on screenshots against our own artwork and the needle law.
// Every screenshot stays in the build tree (tests/e2e/screenshots/<test>/) for a look by eye.

#include "HostRun.h"
#include "ScreenChecks.h"

#include "VeldArloArt.h"
#include "VeldKitArt.h"
#include "arlo/MeterSettings.h"
#include "arlo/VeldArloAudioProcessor.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace veld::e2e;
using veld::arlo::vuNeedleAngleDegrees;

struct Art
{
    juce::Image faceLR = loadPng (VeldArloArt::face_lr_png, VeldArloArt::face_lr_pngSize);
    juce::Image faceMS = loadPng (VeldArloArt::face_ms_png, VeldArloArt::face_ms_pngSize);
    juce::Image settingsFace = loadPng (VeldArloArt::settings_face_png, VeldArloArt::settings_face_pngSize);
    juce::Image backlight = loadPng (VeldArloArt::backlight_strip_png, VeldArloArt::backlight_strip_pngSize);
    juce::Image led = loadPng (VeldArloArt::over_led_png, VeldArloArt::over_led_pngSize);
    juce::Image lrms = loadPng (VeldKitArt::lrms_switch_png, VeldKitArt::lrms_switch_pngSize);
    juce::Image hold = loadPng (VeldKitArt::hold_selector_png, VeldKitArt::hold_selector_pngSize);
    juce::Image knob = loadPng (VeldKitArt::knob_strip_png, VeldKitArt::knob_strip_pngSize);
};

const Art& art()
{
    static const Art a;
    return a;
}

// Settings-face areas of the controls and labels, left out where the bare face is compared.
const std::vector<juce::Rectangle<int>> settingsControls {
    { 195, 33, 43, 41 }, { 105, 33, 43, 41 }, { 24, 34, 43, 41 }, { 140, 125, 65, 41 }, { 215, 125, 70, 41 },
    { 64, 108, 43, 41 }, { 434, 33, 43, 41 }, { 475, 109, 43, 41 }, { 290, 84, 110, 14 }, { 14, 72, 62, 16 },
    { 100, 72, 52, 14 }, { 59, 147, 52, 14 },
};
const juce::Rectangle<int> backlightKnob { 195, 33, 43, 41 }, integrationKnob { 105, 33, 43, 41 },
    integrationLabel { 100, 72, 52, 14 };
const juce::Rectangle<int> wholeFace { 0, 0, 540, 167 };

// Which meter face the editor shows: 0 LR, 1 MS (the face outside the meters and controls).
int shownFace (const juce::Image& editor)
{
    const std::vector<juce::Rectangle<int>> skip { meterArea (0), meterArea (1), lrmsArea, holdArea, helpArea };
    const auto lr = meanDifference (editor, wholeFace, art().faceLR, {}, skip);
    const auto ms = meanDifference (editor, wholeFace, art().faceMS, {}, skip);
    return std::min (lr, ms) > 1.0 ? -1 : (lr < ms ? 0 : 1);
}

// Which backlight frame lies behind the meters: compared in the meters' upper corners, where no
// needle reaches.
int shownBacklight (const juce::Image& editor)
{
    return shownBacklightFrame (editor, art().backlight, { meterOrigin (0).x, meterOrigin (1).x }, 4.0);
}

// The LED frame shown on a meter: 0 off, 1 latched, 2 over.
int shownLed (const juce::Image& editor, int meter, int backlightIndex)
{
    const auto face = faceWithBacklight (art().faceLR, art().backlight, backlightIndex);
    const auto m = closestFrame (editor, ledArea (meter), face, art().led, { 0, 20, 40 });
    return m.difference < 3.0 ? m.frame : -1;
}

// The LR/MS switch frame (0 LR, 1 MS) and the hold selector frame (0 Off, 1 On, 2 Infinity).
int shownSwitch (const juce::Image& editor, const juce::Image& face)
{
    const auto m = closestFrame (editor, lrmsArea, face, art().lrms, { 0, 24 });
    return m.difference < 3.0 ? m.frame : -1;
}

int shownHold (const juce::Image& editor, const juce::Image& face)
{
    const auto m = closestFrame (editor, holdArea, face, art().hold, { 0, 24, 48 });
    return m.difference < 3.0 ? m.frame : -1;
}

// A knob of the settings face: the frame of the knob strip (43 x 41 frames) it shows.
int shownKnobFrame (const juce::Image& editor, juce::Rectangle<int> knob)
{
    std::vector<int> ys;
    for (int f = 0; f < 51; ++f)
        ys.push_back (41 * f);
    const auto m = closestFrame (editor, knob, art().settingsFace, art().knob, ys);
    return m.difference < 3.0 ? m.frame : -1;
}

// The needle values the processor settles to for the host's tone (48 kHz, blocks of 512, 1 kHz
// sine at -12 dBFS on both channels, default settings): the lowest and highest over the last
// half second of 1.5 s, per meter. On an empty store the meter type reads 0.5, which meters as
// type B; the first push of the editor's controls (any click on them) stores the type its switch
// shows, B (1.0).
struct Settled
{
    float low[2] { 10.0f, 10.0f }, high[2] { -10.0f, -10.0f };
    double angle (int meter) const { return vuNeedleAngleDegrees (0.5 * (low[meter] + high[meter])); }
};

Settled settledNeedles (bool midSide, bool controlsPushed)
{
    veld::arlo::MeterSettings::resetForTesting();
    veld::test::clearConfigHome();
    Settled s;
    {
        veld::arlo::VeldArloAudioProcessor p;
        p.setPlayConfigDetails (2, 2, 48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        p.setParameter (0, midSide ? 1.0f : 0.0f);
        if (controlsPushed)
            p.setSetting (1.0f, 0);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        const auto amplitude = juce::Decibels::decibelsToGain (-12.0);
        for (int block = 0, sample = 0; block < 141; ++block)
        {
            for (int i = 0; i < 512; ++i, ++sample)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * sample / 48000.0)));
            p.processBlock (buffer, midi);
            if (block >= 94)
                for (int m = 0; m < 2; ++m)
                {
                    const auto v = m == 0 ? p.needleLeft : p.needleRight;
                    s.low[m] = std::min (s.low[m], v);
                    s.high[m] = std::max (s.high[m], v);
                }
        }
    }
    veld::test::clearConfigHome();
    return s;
}

class EditorOnScreen : public OnScreenTest
{
protected:
    HostRun hostEditor (const juce::String& script, int instances = 1)
    {
        auto result = runEditor (script, instances);
        output = result.output;
        return result;
    }
};

TEST_F (EditorOnScreen, MeterFaceReadsTheToneAndLatchesTheOverLed)
{
    const auto expected = settledNeedles (false, false);

    const auto run = hostEditor ("open; wait 1500; shot " + shot ("1-tone.png")
                                + "; wave square; level 0; wait 150; wave sine; level -12; wait 1200; shot " + shot ("2-after-burst.png")
                                + "; click 60 40; wait 300; shot " + shot ("3-meter-clicked.png"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    ASSERT_EQ (run.editorArea().getWidth(), 540) << run.output;
    ASSERT_EQ (run.editorArea().getHeight(), 167) << run.output;

    const auto tone = editor (run, "1-tone.png");
    ASSERT_TRUE (tone.isValid());
    EXPECT_EQ (shownFace (tone), 0);
    EXPECT_EQ (shownBacklight (tone), 2);
    EXPECT_EQ (shownSwitch (tone, art().faceLR), 0);
    EXPECT_EQ (shownHold (tone, art().faceLR), 0);

    // -12 dBFS at the default reference of -12 dBFS reads just under 0 VU (between -1 and 0 VU),
    // where the needle law puts the processor's settled value.
    const auto face = faceWithBacklight (art().faceLR, art().backlight, 2);
    for (int meter = 0; meter < 2; ++meter)
    {
        EXPECT_GT (expected.low[meter], veld::arlo::vuValueForVu (-1.0));
        EXPECT_LT (expected.high[meter], 1.0f);
        const auto angle = needleAngle (tone, meter, face);
        EXPECT_GT (angle, vuNeedleAngleDegrees (1.0)) << "meter " << meter;
        EXPECT_LT (angle, vuNeedleAngleDegrees (veld::arlo::vuValueForVu (-1.0))) << "meter " << meter;
        EXPECT_NEAR (angle, expected.angle (meter), 0.6) << "meter " << meter;
        EXPECT_EQ (shownLed (tone, meter, 2), 0) << "meter " << meter;
    }

    // A 0 dBFS square burst is an over: after it the LEDs stay latched and the needles are back.
    const auto afterBurst = editor (run, "2-after-burst.png");
    for (int meter = 0; meter < 2; ++meter)
    {
        EXPECT_EQ (shownLed (afterBurst, meter, 2), 1) << "meter " << meter;
        EXPECT_NEAR (needleAngle (afterBurst, meter, face), needleAngle (tone, meter, face), 1.0) << "meter " << meter;
    }

    // A click on a meter turns both latched LEDs off.
    const auto clicked = editor (run, "3-meter-clicked.png");
    for (int meter = 0; meter < 2; ++meter)
        EXPECT_EQ (shownLed (clicked, meter, 2), 0) << "meter " << meter;
}

TEST_F (EditorOnScreen, SwitchFlipAndBacklightAsTheUserClicks)
{
    const auto expected = settledNeedles (true, true);

    const auto run = hostEditor ("open; wait 800; click 50 154; wait 1200; shot " + shot ("1-ms.png")
                                + "; click 272 150; wait 400; shot " + shot ("2-settings.png")
                                + "; drag 216 53 0 -60; wait 400; shot " + shot ("3-backlight-turned.png")
                                + "; click 300 20; wait 400; shot " + shot ("4-meter-face-bright.png")
                                + "; click 50 154; wait 400; shot " + shot ("5-lr-bright.png"));
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The click on the LR/MS switch reaches the host as automation of both parameters.
    const auto firstAutomation = run.output.fromFirstOccurrenceOf ("automation:", true, false);
    EXPECT_TRUE (firstAutomation.startsWith ("automation: instance 1 parameter 1 value 0.000\n"
                                             "automation: instance 1 parameter 0 value 1.000"))
        << run.output;

    // Mid/side: the mid needle reads the sum attenuated by 3 dB, the side needle rests.
    const auto ms = editor (run, "1-ms.png");
    const auto msFace = faceWithBacklight (art().faceMS, art().backlight, 2);
    EXPECT_EQ (shownFace (ms), 1);
    EXPECT_EQ (shownSwitch (ms, art().faceMS), 1);
    EXPECT_NEAR (needleAngle (ms, 0, msFace), expected.angle (0), 0.6);
    EXPECT_NEAR (needleAngle (ms, 1, msFace), vuNeedleAngleDegrees (0.0), 0.6);

    // A click in the flip zone shows the settings face; its backlight knob stands at 2.
    const auto settings = editor (run, "2-settings.png");
    EXPECT_LT (meanDifference (settings, wholeFace, art().settingsFace, {}, settingsControls), 1.0);
    EXPECT_EQ (shownFace (settings), -1);
    EXPECT_EQ (shownKnobFrame (settings, backlightKnob), 25);

    // Dragged up, the knob reaches 4, and the meter face shows the brightest backlight frame.
    EXPECT_EQ (shownKnobFrame (editor (run, "3-backlight-turned.png"), backlightKnob), 35);
    const auto bright = editor (run, "4-meter-face-bright.png");
    EXPECT_EQ (shownFace (bright), 1);
    EXPECT_EQ (shownBacklight (bright), 4);

    // The other face image gets the new frame too when the switch goes back to LR.
    const auto lr = editor (run, "5-lr-bright.png");
    EXPECT_EQ (shownFace (lr), 0);
    EXPECT_EQ (shownBacklight (lr), 4);
    EXPECT_TRUE (run.output.fromLastOccurrenceOf ("automation: instance 1 parameter 0 value ", false, false).startsWith ("0.000"))
        << run.output;
}

TEST_F (EditorOnScreen, HostAutomationMovesTheControls)
{
    // Each change is looked at 150 ms after the step: the next audio block (10.7 ms) applies it,
    // the plug-in's next ticks (every 20 ms, driven by the host's idle calls) show it.
    const auto run = hostEditor ("open; wait 800; param 0 1; wait 150; shot " + shot ("1-ms.png")
                                + "; param 1 0.5; wait 150; shot " + shot ("2-infinity.png")
                                + "; param 1 1; wait 150; shot " + shot ("3-on.png")
                                + "; param 0 0; param 1 0; wait 150; shot " + shot ("4-lr-off.png")
                                + "; click 505 154; wait 300; params");
    ASSERT_EQ (run.exitCode, 0) << run.output;

    struct Case { const char* file; int face; int hold; };
    const Case cases[] = { { "1-ms.png", 1, 0 }, { "2-infinity.png", 1, 2 }, { "3-on.png", 1, 1 }, { "4-lr-off.png", 0, 0 } };
    for (const auto& c : cases)
    {
        const auto shown = editor (run, c.file);
        const auto& face = c.face == 0 ? art().faceLR : art().faceMS;
        EXPECT_EQ (shownFace (shown), c.face) << c.file;
        EXPECT_EQ (shownSwitch (shown, face), c.face) << c.file;
        EXPECT_EQ (shownHold (shown, face), c.hold) << c.file;
    }

    // The host's own changes come back as no automation; the user's click on "On" does.
    const auto beforeClick = run.output.upToFirstOccurrenceOf (": click 505 154", false, false);
    EXPECT_FALSE (beforeClick.contains ("automation:")) << run.output;
    EXPECT_TRUE (run.printed ("automation: instance 1 parameter 1 value 1.000")) << run.output;
    EXPECT_TRUE (run.printed ("instance 1 parameter 1: \"Hold\" value 1.000 text \"On\"")) << run.output;
}

TEST_F (EditorOnScreen, TwoInstancesShareTheSettings)
{
    const auto run = hostEditor ("open; wait 800; click 272 150 1; click 272 150 2; wait 400; shot " + shot ("1-both-settings.png")
                                     + "; drag 126 53 0 -40 1; wait 300; shot " + shot ("2-integration-turned-in-1.png")
                                    + "; drag 216 53 0 60 2; wait 300; click 300 20 1; click 300 20 2; wait 400; shot "
                                    + shot ("3-backlight-turned-in-2.png") + "; wait 2500; shot " + shot ("4-settled.png"),
                                      2);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    ASSERT_FALSE (run.editorArea (2).isEmpty()) << run.output;
    // Each window is titled with the name the plug-in gives the host.
    EXPECT_TRUE (run.printed ("editor 1: window \"Veld Arlo (1)\"") && run.printed ("editor 2: window \"Veld Arlo (2)\""))
        << run.output;

    const auto before1 = editor (run, "1-both-settings.png", 1), before2 = editor (run, "1-both-settings.png", 2);
    const auto after1 = editor (run, "2-integration-turned-in-1.png", 1);
    EXPECT_EQ (shownKnobFrame (before1, integrationKnob), 25);
    EXPECT_EQ (shownKnobFrame (before2, integrationKnob), 25);

    // 40 px of a 250 px drag range moves 0..20 by three steps: 13 shows frame floor (13 * 50 / 20).
    const auto moved = editor (run, "2-integration-turned-in-1.png", 2);
    EXPECT_EQ (shownKnobFrame (after1, integrationKnob), 32);
    EXPECT_EQ (shownKnobFrame (moved, integrationKnob), 32);
    EXPECT_EQ (differingPixels (moved, integrationLabel, after1, integrationLabel.getPosition()), 0);
    EXPECT_GT (meanDifference (moved, integrationLabel, before2, integrationLabel.getPosition()), 2.0);

    // The backlight turned down in the second window darkens both meter faces.
    EXPECT_EQ (shownBacklight (editor (run, "3-backlight-turned-in-2.png", 1)), 0);
    EXPECT_EQ (shownBacklight (editor (run, "3-backlight-turned-in-2.png", 2)), 0);

    // Both re-tuned to the new integration time, the two instances read the same tone alike.
    const auto dark = faceWithBacklight (art().faceLR, art().backlight, 0);
    const auto settled1 = editor (run, "4-settled.png", 1), settled2 = editor (run, "4-settled.png", 2);
    for (int meter = 0; meter < 2; ++meter)
        EXPECT_NEAR (needleAngle (settled1, meter, dark), needleAngle (settled2, meter, dark), 0.3) << "meter " << meter;
}

// Pixels of a meter that differ clearly from the face behind it, in the hold needle's ring
// (radius 119..136) between 36 and 56 degrees, where only a hold needle at the end stop lies.
int inkNearTheEndStop (const juce::Image& editor, int meter, const juce::Image& face)
{
    const auto origin = meterOrigin (meter);
    int count = 0;
    for (int y = 0; y < meterHeight; ++y)
        for (int x = 0; x < meterWidth; ++x)
        {
            const double dx = x + 0.5 - (veld::arlo::kVuPivotX + 0.5), dy = (veld::arlo::kVuPivotY + 0.5) - (y + 0.5);
            const double radius = std::hypot (dx, dy), degrees = std::atan2 (dy, dx) * 180.0 / juce::MathConstants<double>::pi;
            if (radius < 119.0 || radius > 136.0 || degrees < 36.0 || degrees > 56.0)
                continue;
            const auto p = editor.getPixelAt (origin.x + x, origin.y + y), q = face.getPixelAt (origin.x + x, origin.y + y);
            count += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                         + std::abs (p.getBlue() - q.getBlue()) > 60 ? 1 : 0;
        }
    return count;
}

// Host automation sets Hold to Off while the needles stay where they are: the hold needles, held at
// the end stop by a burst, vanish on the next ticks and nothing of them stays on the face. At
// backlight 0 the editor leaves the face alone, so only the meters' own repaints can clear them.
TEST_F (EditorOnScreen, HoldOffFromTheHostLeavesNoHoldNeedleBehind)
{
    const auto run = hostEditor ("open; click 272 150; wait 300; drag 216 53 0 60; wait 300; click 300 20; param 1 0.5; wait 800"
                                 "; wave square; level 0; wait 150; wave sine; level -12; wait 1200; shot "
                                 + shot ("1-infinite-hold.png") + "; param 1 0; wait 150; shot " + shot ("2-hold-off.png"));
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto face = faceWithBacklight (art().faceLR, art().backlight, 0);
    const auto held = editor (run, "1-infinite-hold.png"), off = editor (run, "2-hold-off.png");
    ASSERT_EQ (shownBacklight (held), 0);
    EXPECT_EQ (shownHold (held, art().faceLR), 2);
    EXPECT_EQ (shownHold (off, art().faceLR), 0);
    for (int meter = 0; meter < 2; ++meter)
    {
        EXPECT_GT (inkNearTheEndStop (held, meter, face), 20) << "meter " << meter << ": the burst's hold needle";
        EXPECT_EQ (inkNearTheEndStop (off, meter, face), 0) << "meter " << meter;
        // The main needle stays in its band (0.5 up to 1.1), whose strip alone it repaints.
        EXPECT_LT (needleAngle (off, meter, face), vuNeedleAngleDegrees (0.5)) << "meter " << meter;
        EXPECT_GT (needleAngle (off, meter, face), vuNeedleAngleDegrees (1.1)) << "meter " << meter;
    }
}

TEST (EditorCommand, ClearAnswersForWhatItCannotDo)
{
    struct Case { juce::StringArray command; int exitCode; const char* message; };
    const juce::String vst2 = VELD_ARLO_VST2_FILE;
    const Case cases[] = {
        { { VELD_HOST_TOOL, "editor", VELD_ARLO_AAX_FILE, "--script", "open" }, 3, "interface has no editor" },
        { { VELD_HOST_TOOL, "editor", vst2, "--script", "open; jump 3" }, 1, "script line 1 (jump 3): unknown step" },
        { { VELD_HOST_TOOL, "editor", vst2, "--script", "open\nclick 10 10 2" }, 1, "script line 2 (click 10 10 2): no instance 2" },
        { { VELD_HOST_TOOL, "editor", vst2, "--script", "param 0 1.5" }, 1, "bad number 1.5" },
        { { VELD_HOST_TOOL, "editor", vst2, "--script-file", "/nonexistent/steps" }, 1, "cannot read the script file" },
        { { "env", "-u", "DISPLAY", VELD_HOST_TOOL, "editor", vst2, "--script", "open" }, 3, "no X display" },
        { { VELD_WITH_DISPLAY, "--no-window-manager", VELD_HOST_TOOL, "editor", vst2, "--script", "open" }, 3, "no window manager" },
        { { VELD_WITH_DISPLAY, VELD_HOST_TOOL, "editor", vst2, "--script", "wait 10; click 10 10" }, 3, "is not open" },
        { { VELD_WITH_DISPLAY, VELD_HOST_TOOL, "editor", vst2, "--script", "open; param 5 1" }, 3, "no parameter 5" },
        { { VELD_WITH_DISPLAY, VELD_HOST_TOOL, "editor", vst2, "--script", "unload 1; param 0 1" }, 3, "instance 1 is unloaded" },
        { { VELD_WITH_DISPLAY, VELD_HOST_TOOL, "editor", vst2, "--script", "unload; open 1" }, 3, "instance 1 is unloaded" },
        { { VELD_WITH_DISPLAY, VELD_HOST_TOOL, "editor", vst2, "--save-state", "/tmp/never-written", "--script", "unload 1" },
          3, "instance 1 was unloaded: no state to save" },
        { { VELD_HOST_TOOL, "editor", vst2, "--instances", "4", "--also", vst2, "--also", vst2, "--also", vst2, "--also", vst2,
            "--also", vst2, "--script", "open" }, 1, "at most 8 instances in all" },
    };

    for (const auto& c : cases)
    {
        juce::ChildProcess process;
        ASSERT_TRUE (process.start (c.command)) << c.command.joinIntoString (" ");
        const auto output = process.readAllProcessOutput();
        ASSERT_TRUE (process.waitForProcessToFinish (60000)) << c.command.joinIntoString (" ");
        EXPECT_EQ ((int) process.getExitCode(), c.exitCode) << c.command.joinIntoString (" ") << "\n" << output;
        EXPECT_TRUE (output.contains (c.message)) << c.command.joinIntoString (" ") << "\n" << output;
    }
}
} // namespace
