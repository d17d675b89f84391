// The mono VU plug-in as a user and a host meet it: the VST2 file in the host tool, its editor in
// real windows on a virtual display while a tone plays at real-time pace, clicked with real
// pointer events and checked on screenshots against our own artwork and the needle law; beside it
// Veld Arlo, in the same host process or in another, changing and saving the shared settings.
// Every screenshot stays in the build tree (tests/e2e/screenshots/<test>/) for a look by eye.

#include "HostRun.h"
#include "ScreenChecks.h"

#include "VeldArloArt.h"
#include "VeldKitArt.h"
#include "arlo/VuNeedleLaw.h"
#include "arlom/ArloMArt.h"
#include "arlom/VeldArloMAudioProcessor.h"
#include "platform/WindowsRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>

namespace
{
using namespace veld::e2e;
using veld::arlo::vuNeedleAngleDegrees;
using veld::arlo::vuValueForVu;

const juce::String arlomFile = VELD_ARLOM_VST2_FILE;

struct Art
{
    juce::Image face = veld::arlom::decodeArloMArt ("meter_face_png").convertedToFormat (juce::Image::ARGB);
    juce::Image settingsFace = veld::arlom::decodeArloMArt ("settings_face_png").convertedToFormat (juce::Image::ARGB);
    juce::Image backlight = loadPng (VeldArloArt::backlight_strip_png, VeldArloArt::backlight_strip_pngSize);
    juce::Image led = loadPng (VeldArloArt::over_led_png, VeldArloArt::over_led_pngSize);
    juce::Image hold = loadPng (VeldKitArt::hold_selector_png, VeldKitArt::hold_selector_pngSize);
};

const Art& art()
{
    static const Art a;
    return a;
}

// This product's window: the meter at Veld Arlo's left-meter place, the visible part of the hold
// selector's frame (the slider area starts 9 px into the selector) and the help icon.
const juce::Rectangle<int> wholeFace { 0, 0, 274, 167 }, holdArea { 176, 142, 78, 24 }, helpArea { 262, 0, 12, 14 },
    versionBox { 84, 84, 110, 14 };

juce::Image faceAt (int backlight) { return faceWithBacklight (art().face, art().backlight, backlight); }

bool showsMeterFace (const juce::Image& editor)
{
    return meanDifference (editor, wholeFace, art().face, {}, { meterArea (0), holdArea, helpArea }) < 1.0;
}

bool showsSettingsFace (const juce::Image& editor)
{
    return meanDifference (editor, wholeFace, art().settingsFace, {}, { versionBox }) < 1.0;
}

// The backlight frame behind the meter, from its upper corners where no needle reaches; -1 when
// none matches.
int shownBacklight (const juce::Image& editor)
{
    return shownBacklightFrame (editor, art().backlight, { 12 }, 2.0);
}

// 0 off, 1 latched, 2 over.
int shownLed (const juce::Image& editor, int backlight)
{
    const auto m = closestFrame (editor, ledArea (0), faceAt (backlight), art().led, { 0, 20, 40 });
    return m.difference < 3.0 ? m.frame : -1;
}

// The hold selector's frame: 0 Off, 1 On, 2 Infinity.
int shownHold (const juce::Image& editor)
{
    const auto m = closestFrame (editor, holdArea, art().face, art().hold, { 0, 24, 48 });
    return m.difference < 3.0 ? m.frame : -1;
}

// Pixels that differ clearly from the face in the hold needle's ring (radius 119..136) between
// 36 and 56 degrees, where only a hold needle at the end stop lies.
int inkNearTheEndStop (const juce::Image& editor, int backlight)
{
    const auto face = faceAt (backlight);
    int count = 0;
    for (int y = 0; y < meterHeight; ++y)
        for (int x = 0; x < meterWidth; ++x)
        {
            const double dx = x + 0.5 - (veld::arlo::kVuPivotX + 0.5), dy = (veld::arlo::kVuPivotY + 0.5) - (y + 0.5);
            const double radius = std::hypot (dx, dy), degrees = std::atan2 (dy, dx) * 180.0 / juce::MathConstants<double>::pi;
            if (radius < 119.0 || radius > 136.0 || degrees < 36.0 || degrees > 56.0)
                continue;
            const auto p = editor.getPixelAt (12 + x, 16 + y), q = face.getPixelAt (12 + x, 16 + y);
            count += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                         + std::abs (p.getBlue() - q.getBlue()) > 60 ? 1 : 0;
        }
    return count;
}

// Where the processor settles for the host's tone (48 kHz, blocks of 512, 1 kHz sine at -12 dBFS
// on every input) at a reference setting: the middle of its lowest and highest value over the
// last half second of 1.5 s, as a needle angle.
double settledAngle (const char* storedReference = nullptr)
{
    veld::test::clearConfigHome();
    if (storedReference != nullptr)
        veld::platform::WindowsRegistry::setValue ("HKEY_CURRENT_USER\\Software\\Veld-works\\VELDARLO\\vuReference",
                                                   storedReference);
    float low = 10.0f, high = -10.0f;
    {
        veld::arlom::VeldArloMAudioProcessor p;
        p.setPlayConfigDetails (2, 2, 48000.0, 512);
        p.prepareToPlay (48000.0, 512);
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
            {
                low = std::min (low, p.needleLeft);
                high = std::max (high, p.needleLeft);
            }
        }
    }
    veld::test::clearConfigHome();
    return vuNeedleAngleDegrees (0.5 * (low + high));
}

class ArloMOnScreen : public OnScreenTest
{
protected:
    // The editor command on this product's VST2 file: 48 kHz, blocks of 512, a 1 kHz sine at -12 dBFS.
    HostRun host (const juce::String& script, juce::StringArray more = {})
    {
        juce::StringArray args { "editor", arlomFile, "--rate", "48000", "--block", "512", "--script", script };
        args.addArray (more);
        auto result = runHost (args);
        output << result.output;
        return result;
    }
};

TEST_F (ArloMOnScreen, TheNeedleTheOverLedTheHoldNeedleAndTheSettingsFace)
{
    const auto expected = settledAngle();

    const auto run = host ("open; wait 1500; shot " + shot ("1-tone.png")
                           + "; param 0 1; wave square; level 0; wait 150; wave sine; level -12; wait 800; shot "
                           + shot ("2-after-burst.png") + "; click 60 40; wait 300; shot " + shot ("3-meter-clicked.png")
                           + "; click 60 154; wait 400; shot " + shot ("4-settings-face.png"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    ASSERT_EQ (run.editorArea().getWidth(), 274) << run.output;
    ASSERT_EQ (run.editorArea().getHeight(), 167) << run.output;
    EXPECT_TRUE (run.printed ("editor 1: window \"Veld ArloM (1)\"")) << run.output;

    // -12 dBFS at the default reference of -12 dBFS reads just under 0 VU.
    const auto tone = editor (run, "1-tone.png");
    EXPECT_TRUE (showsMeterFace (tone));
    EXPECT_EQ (shownBacklight (tone), 2);
    EXPECT_EQ (shownHold (tone), 0);
    EXPECT_EQ (shownLed (tone, 2), 0);
    EXPECT_EQ (inkNearTheEndStop (tone, 2), 0);
    const auto angle = needleAngle (tone, 0, faceAt (2));
    EXPECT_GT (angle, vuNeedleAngleDegrees (1.0));
    EXPECT_LT (angle, vuNeedleAngleDegrees (vuValueForVu (-1.0)));
    EXPECT_NEAR (angle, expected, 0.6);

    // A 0 dBFS burst is an over, latched after it; in On the hold needle stays at the end stop.
    // 800 ms on, the needle has fallen past the LED (a busy machine shows it late, not early) and
    // the hold of about a second still stands.
    const auto burst = editor (run, "2-after-burst.png");
    EXPECT_EQ (shownLed (burst, 2), 1);
    EXPECT_EQ (shownHold (burst), 1);
    EXPECT_GT (inkNearTheEndStop (burst, 2), 20);

    // A click on the meter turns the latched LED off.
    EXPECT_EQ (shownLed (editor (run, "3-meter-clicked.png"), 2), 0);

    EXPECT_TRUE (showsSettingsFace (editor (run, "4-settings-face.png")));
}

// Veld Arlo and this product in one host process, each with its own settings: Veld Arlo's change
// reaches this product only once Veld Arlo has saved it (its user leaves its settings face), and
// then when this product's user leaves its own settings face. Backlight 4, then 0.
TEST_F (ArloMOnScreen, InOneProcessOnlyWhatVeldArloSavedReachesIt)
{
    const juce::String leaveAndRead = "click 60 154 1; wait 300; click 137 40 1; wait 500; ";
    const auto run = host ("open; wait 800; shot " + shot ("1-opened.png")
                           + "; click 272 150 2; wait 300; drag 216 53 0 -60 2; wait 300; " + leaveAndRead + "shot "
                           + shot ("2-unsaved-change.png") + "; click 300 20 2; wait 300; " + leaveAndRead + "shot "
                           + shot ("3-saved-bright.png") + "; click 272 150 2; wait 300; drag 216 53 0 120 2; wait 300;"
                           " click 300 20 2; wait 300; " + leaveAndRead + "shot " + shot ("4-saved-dark.png"),
                           { "--also", VELD_ARLO_VST2_FILE });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    ASSERT_TRUE (run.printed ("editor 2: window \"Veld Arlo (2)\"")) << run.output;

    struct Case { const char* file; int backlight; };
    const Case cases[] = { { "1-opened.png", 2 }, { "2-unsaved-change.png", 2 }, { "3-saved-bright.png", 4 },
                           { "4-saved-dark.png", 0 } };
    for (const auto& c : cases)
    {
        const auto shown = editor (run, c.file);
        EXPECT_TRUE (showsMeterFace (shown)) << c.file;
        EXPECT_EQ (shownBacklight (shown), c.backlight) << c.file;
        EXPECT_NEAR (needleAngle (shown, 0, faceAt (c.backlight)), needleAngle (editor (run, "1-opened.png"), 0, faceAt (2)), 1.0)
            << c.file;
    }
}

// Veld Arlo in one host process, two windows of this product in another. Veld Arlo's user raises
// the reference level and the backlight and leaves its settings face (a save): this product's
// windows keep what they showed until one of them leaves its settings face, which reads the store
// for the whole process. A second save (backlight 0) reaches both windows with the poll that the
// first window runs 1501 ticks (30.02 s) after it opened, not before: one poll serves both. The
// poll counts ticks, and a busy machine delivers 20 ms ticks late, so the last look comes well
// after 30.02 s; the look before it comes well before, when no tick count can have reached it.
TEST_F (ArloMOnScreen, AcrossProcessesThePollOfOneWindowServesBoth)
{
    const auto before = settledAngle();

    // Veld Arlo's host starts a moment later: two virtual displays coming up at the same moment may
    // pick the same number.
    auto arlo = std::async (std::launch::async, [] {
        juce::Thread::sleep (1500);
        return runHost ({ "editor", VELD_ARLO_VST2_FILE, "--rate", "48000", "--block", "512", "--script",
                          "open; wait 6000; click 272 150; wait 300; drag 45 54 0 -40; wait 300; drag 216 53 0 -60; wait 300;"
                          " click 300 20; wait 9000; click 272 150; wait 300; drag 216 53 0 120; wait 300; click 300 20; wait 300" });
    });

    const auto run = host ("open; wait 3000; shot " + shot ("1-opened.png") + "; wait 9000; shot " + shot ("2-arlo-saved.png")
                               + "; click 60 154 2; wait 300; click 137 40 2; wait 800; shot " + shot ("3-left-settings-face.png")
                               + "; wait 9000; shot " + shot ("4-before-the-poll.png") + "; wait 30000; shot "
                               + shot ("5-after-the-poll.png"),
                           { "--instances", "2" });
    const auto arloRun = arlo.get();
    output << "\nVeld Arlo's host:\n" << arloRun.output;
    ASSERT_EQ (arloRun.exitCode, 0) << arloRun.output;
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Where the needle settles at the reference Veld Arlo saved (a few steps up from -12 dBFS).
    const auto savedReference = veld::platform::WindowsRegistry::getValue (
        "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDARLO\\vuReference", "missing");
    ASSERT_GT (savedReference.getFloatValue(), 0.55f) << savedReference;
    const auto after = settledAngle (savedReference.toRawUTF8());

    struct Case { const char* file; int backlight; double angle; };
    const Case cases[] = {
        { "1-opened.png", 2, before },
        { "2-arlo-saved.png", 2, before },           // saved, not read yet
        { "3-left-settings-face.png", 4, after },    // window 2 read it, for both
        { "4-before-the-poll.png", 4, after },       // the second save: not read yet
        { "5-after-the-poll.png", 0, after },        // window 1's poll, for both
    };
    for (const auto& c : cases)
        for (int window = 1; window <= 2; ++window)
        {
            SCOPED_TRACE (juce::String (c.file) + ", window " + juce::String (window));
            const auto shown = editor (run, c.file, window);
            EXPECT_TRUE (showsMeterFace (shown));
            EXPECT_EQ (shownBacklight (shown), c.backlight);
            EXPECT_NEAR (needleAngle (shown, 0, faceAt (c.backlight)), c.angle, 0.8);
        }
    EXPECT_GT (after - before, 8.0); // the two readings lie far apart on the scale
}

// Host automation of Hold moves the selector within a tick, and shows or hides the hold needle; a
// click on the selector reaches the host. The opening writes the selector's position back.
TEST_F (ArloMOnScreen, HostAutomationOfHoldAndTheSelectorBothWays)
{
    const auto run = host ("open; wait 1500; wave square; level 0; wait 150; wave sine; level -12; param 0 0.3; wait 150; shot "
                           + shot ("1-infinity.png") + "; param 0 1; wait 150; shot " + shot ("2-on.png")
                           + "; param 0 0.2; wait 150; shot " + shot ("3-off.png") + "; click 239 154; wait 300; params");
    ASSERT_EQ (run.exitCode, 0) << run.output;

    struct Case { const char* file; int hold; bool holdNeedle; };
    const Case cases[] = { { "1-infinity.png", 2, true }, { "2-on.png", 1, true }, { "3-off.png", 0, false } };
    for (const auto& c : cases)
    {
        const auto shown = editor (run, c.file);
        EXPECT_EQ (shownHold (shown), c.hold) << c.file;
        // Hidden by the host, nothing of the hold needle stays on the face.
        if (c.holdNeedle)
            EXPECT_GT (inkNearTheEndStop (shown, 2), 20) << c.file;
        else
            EXPECT_EQ (inkNearTheEndStop (shown, 2), 0) << c.file;
    }

    // Opening wrote the selector back once; the host's own changes came back as no automation;
    // the user's click on "On" did.
    const auto beforeClick = run.output.upToFirstOccurrenceOf (": click 239 154", false, false);
    EXPECT_EQ (beforeClick.fromFirstOccurrenceOf ("automation:", true, false).upToFirstOccurrenceOf ("\n", false, false),
               "automation: instance 1 parameter 0 value 0.000")
        << run.output;
    EXPECT_EQ (beforeClick.indexOf ("automation:"), beforeClick.lastIndexOf ("automation:")) << run.output;
    EXPECT_TRUE (run.printed ("automation: instance 1 parameter 0 value 1.000")) << run.output;
    EXPECT_TRUE (run.printed ("instance 1 parameter 0: \"Hold\" value 1.000 text \"On\"")) << run.output;
}

// Mono and stereo tracks read the tone alike (it is on every input).
TEST_F (ArloMOnScreen, MonoAndStereoTracks)
{
    const auto expected = settledAngle();
    for (const char* channels : { "1:1", "1:2", "2:2" })
    {
        SCOPED_TRACE (channels);
        const auto name = juce::String (channels).replace (":", "-") + ".png";
        const auto run = host ("open; wait 1500; shot " + shot (name.toRawUTF8()), { "--channels", channels });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto shown = editor (run, name.toRawUTF8());
        EXPECT_TRUE (showsMeterFace (shown));
        EXPECT_NEAR (needleAngle (shown, 0, faceAt (2)), expected, 0.6);
    }
}
} // namespace
