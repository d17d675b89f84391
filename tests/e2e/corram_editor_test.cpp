// The mono PPM plug-in as a user and a host meet it: the VST2 file in the host tool, its editor in
// real windows on a virtual display while audio plays at real-time pace, clicked with real pointer
// events and checked on screenshots against our own artwork and the PPM needle law; beside it
// Veld Corra in another host process, changing and saving the shared settings.
// Every screenshot stays in the build tree (tests/e2e/screenshots/<test>/) for a look by eye.

#include "HostRun.h"
#include "PpmScreenChecks.h"
#include "ScreenChecks.h"

#include "VeldCorraArt.h"
#include "VeldKitArt.h"
#include "corram/CorraMArt.h"
#include "corram/VeldCorraMAudioProcessor.h"
#include "platform/WindowsRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <future>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using namespace veld::e2e;
using veld::corra::ppmMarkValue;
using veld::corra::ppmNeedleAngleDegrees;

const juce::String corramFile = VELD_CORRAM_VST2_FILE;

struct Art
{
    juce::Image face = veld::corram::decodeCorraMArt ("meter_face_png").convertedToFormat (juce::Image::ARGB);
    juce::Image settingsFace = veld::corram::decodeCorraMArt ("settings_face_png").convertedToFormat (juce::Image::ARGB);
    juce::Image led = loadPng (VeldCorraArt::over_led_png, VeldCorraArt::over_led_pngSize);
    juce::Image hold = loadPng (VeldKitArt::hold_selector_png, VeldKitArt::hold_selector_pngSize);
};

const Art& art()
{
    static const Art a;
    return a;
}

// This product's window: the meter at Veld Corra's left-meter place, the visible part of the hold
// selector's frame (the slider area starts 9 px into the selector), the help icon, the version text.
const juce::Rectangle<int> wholeFace { 0, 0, 274, 167 }, monoHoldArea { 176, 142, 78, 24 }, monoHelpArea { 262, 0, 12, 14 },
    versionBox { 82, 84, 110, 14 };

bool showsMeterFace (const juce::Image& editor)
{
    return meanDifference (editor, wholeFace, art().face, {}, { ppmMeterArea (0), monoHoldArea, monoHelpArea }) < 1.0;
}

bool showsSettingsFace (const juce::Image& editor)
{
    return meanDifference (editor, wholeFace, art().settingsFace, {}, { versionBox }) < 1.0;
}

// 0 off, 1 latched, 2 over.
int shownLed (const juce::Image& editor)
{
    const auto m = closestFrame (editor, ppmLedArea (0), art().face, art().led, { 0, 20, 40 });
    return m.difference < 3.0 ? m.frame : -1;
}

// The hold selector's frame: 0 Off, 1 On, 2 Infinity.
int shownHold (const juce::Image& editor)
{
    const auto m = closestFrame (editor, monoHoldArea, art().face, art().hold, { 0, 24, 48 });
    return m.difference < 3.0 ? m.frame : -1;
}

double needleAngle (const juce::Image& editor) { return ppmNeedleAngle (editor, 0, art().face); }
int holdMarkPixels (const juce::Image& editor, double degrees, double window = 4.0)
{
    return ppmHoldMarkPixels (editor, 0, art().face, degrees, window);
}

const double mark4 = ppmNeedleAngleDegrees (ppmMarkValue (4)), mark7 = ppmNeedleAngleDegrees (ppmMarkValue (7));

// Bursts whose reading shows the integration time as well as the reference: 2 ms of a 1 kHz sine
// peaking at -12 dBFS every 100 ms, at 48 kHz. With a short integration the needle reaches the
// bursts' level, with a long one it falls far short; between bursts it falls by 2.4 dB.
float burstSample (int sample)
{
    const int i = sample % 4800;
    return i < 96 ? (float) (0.25 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 48000.0)) : 0.0f;
}

// One period of the bursts as a mono WAV file of 32-bit floats, which the host loops.
juce::File writeBursts (const juce::File& folder)
{
    constexpr int frames = 4800;
    juce::MemoryOutputStream wav;
    const auto chunk = [&wav] (const char* id, juce::uint32 size) {
        wav.write (id, 4);
        wav.writeInt ((int) size);
    };
    chunk ("RIFF", 4 + 8 + 16 + 8 + frames * 4);
    wav.write ("WAVE", 4);
    chunk ("fmt ", 16);
    wav.writeShort (3);          // IEEE float
    wav.writeShort (1);          // channels
    wav.writeInt (48000);        // frames per second
    wav.writeInt (48000 * 4);    // bytes per second
    wav.writeShort (4);          // bytes per frame
    wav.writeShort (32);         // bits per sample
    chunk ("data", frames * 4);
    for (int i = 0; i < frames; ++i)
        wav.writeFloat (burstSample (i));

    const auto file = folder.getChildFile ("bursts.wav");
    file.replaceWithData (wav.getData(), wav.getDataSize());
    return file;
}

struct Band
{
    double low = 1000.0, high = -1000.0; // needle angles in degrees; the needle turns lower for louder
    bool contains (double angle, double margin) const { return angle >= low - margin && angle <= high + margin; }
    bool overlaps (const Band& other) const { return ! (other.high < low || high < other.low); }
};

// The needle angles the processor runs through for the looped bursts (48 kHz, blocks of 512) at
// stored settings, once settled: from its lowest to its highest block-end reading.
Band burstBand (const std::vector<std::pair<const char*, const char*>>& stored)
{
    veld::test::clearConfigHome();
    for (const auto& [name, text] : stored)
        veld::platform::WindowsRegistry::setValue (juce::String ("HKEY_CURRENT_USER\\Software\\Veld-works\\VELDCORRA\\") + name,
                                                   text);
    Band band;
    {
        veld::corram::VeldCorraMAudioProcessor p;
        p.setPlayConfigDetails (2, 2, 48000.0, 512);
        p.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0, sample = 0; block < 282; ++block)
        {
            for (int i = 0; i < 512; ++i, ++sample)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, burstSample (sample));
            p.processBlock (buffer, midi);
            if (block >= 188)
            {
                const double angle = ppmNeedleAngleDegrees (juce::jmax (p.needleLeft, 0.16));
                band.low = std::min (band.low, angle);
                band.high = std::max (band.high, angle);
            }
        }
    }
    veld::test::clearConfigHome();
    return band;
}

class CorraMOnScreen : public OnScreenTest
{
protected:
    // The editor command on this product's VST2 file: 48 kHz, blocks of 512, a 1 kHz sine peaking
    // at -12 dBFS (the default reference level).
    HostRun host (const juce::String& script, juce::StringArray more = {})
    {
        juce::StringArray args { "editor", corramFile, "--rate", "48000", "--block", "512", "--script", script };
        args.addArray (more);
        auto result = runHost (args);
        output << result.output;
        return result;
    }
};

TEST_F (CorraMOnScreen, TheNeedleTheOverLedTheHoldMarkAndTheSettingsFace)
{
    const auto run = host ("open; wait 1500; shot " + shot ("1-tone.png")
                           + "; param 0 1; wait 100; wave square; level 0; wait 150; wave sine; level -12; wait 300; shot "
                           + shot ("2-after-burst.png") + "; click 60 40; wait 300; shot " + shot ("3-meter-clicked.png")
                           + "; click 60 154; wait 400; shot " + shot ("4-settings-face.png"));
    ASSERT_EQ (run.exitCode, 0) << run.output;
    ASSERT_EQ (run.editorArea().getWidth(), 274) << run.output;
    ASSERT_EQ (run.editorArea().getHeight(), 167) << run.output;
    EXPECT_TRUE (run.printed ("editor 1: window \"Veld CorraM (1)\"")) << run.output;

    // A sine peaking at the reference level reads 1.0: mark 4, straight up. Hold Off: no mark.
    const auto tone = editor (run, "1-tone.png");
    EXPECT_TRUE (showsMeterFace (tone));
    EXPECT_NEAR (needleAngle (tone), mark4, 1.0);
    EXPECT_EQ (shownLed (tone), 0);
    EXPECT_EQ (shownHold (tone), 0);
    EXPECT_EQ (holdMarkPixels (tone, 90.0, 60.0), 0);

    // A 0 dBFS square burst is 12 dB over the reference: the over LED stays latched and, in On,
    // the hold mark stands at mark 7 for the hold time.
    const auto burst = editor (run, "2-after-burst.png");
    EXPECT_EQ (shownLed (burst), 1);
    EXPECT_EQ (shownHold (burst), 1);
    EXPECT_GT (holdMarkPixels (burst, mark7), 15);

    // A click on the meter turns the latched LED off and restarts the hold from the needle.
    const auto clicked = editor (run, "3-meter-clicked.png");
    EXPECT_EQ (shownLed (clicked), 0);
    EXPECT_EQ (holdMarkPixels (clicked, mark7), 0);

    EXPECT_TRUE (showsSettingsFace (editor (run, "4-settings-face.png")));
}

// Veld Corra in one host process, two windows of this product in another, the bursts playing.
// Veld Corra's user turns the reference and the integration down (to -24 dBFS and 0 ms) and leaves
// the settings face (a save): this product's windows keep what they showed until one of them
// leaves its settings face, which reads the store for the whole process. A second save (the
// integration turned up, to 100 ms) reaches both windows with the poll that the first window runs
// 1501 ticks (45.03 s) after it opened, not before: one poll serves both. Each reading is checked
// against where the processor runs for the bursts at the settings the store held. The poll counts ticks, and a busy
// machine delivers 30 ms ticks late, so the last look comes well after 45.03 s; the look before
// it comes well before, when no tick count can have reached it.
// Veld Corra's saved reference and integration, watched from this process while the hosts run:
// every pair the store held, in order (a save replaces the key's values at once).
class SavedPairs
{
public:
    SavedPairs()
        : watcher ([this] {
              while (! stop)
              {
                  const auto pair = std::pair { saved ("corraReference"), saved ("corraIntegration") };
                  if (pair.first != "missing" && (pairs.empty() || pairs.back() != pair))
                      pairs.push_back (pair);
                  juce::Thread::sleep (20);
              }
          })
    {
    }

    // Stops watching; the pairs seen.
    std::vector<std::pair<juce::String, juce::String>> finish()
    {
        stop = true;
        watcher.join();
        return pairs;
    }

    ~SavedPairs()
    {
        if (watcher.joinable())
            finish();
    }

private:
    static juce::String saved (const char* name)
    {
        return veld::platform::WindowsRegistry::getValue (juce::String ("HKEY_CURRENT_USER\\Software\\Veld-works\\VELDCORRA\\") + name,
                                                          "missing");
    }

    std::atomic<bool> stop { false };
    std::vector<std::pair<juce::String, juce::String>> pairs;
    std::thread watcher;
};

TEST_F (CorraMOnScreen, AcrossProcessesThePollOfOneWindowServesBoth)
{
    const auto bursts = writeBursts (folder);
    SavedPairs store;

    // Veld Corra's host starts a moment later: two virtual displays coming up at the same moment
    // may pick the same number.
    auto corra = std::async (std::launch::async, [] {
        juce::Thread::sleep (1500);
        return runHost ({ "editor", VELD_CORRA_VST2_FILE, "--rate", "48000", "--block", "512", "--script",
                          "open; wait 6000; click 272 150; wait 500; drag 45 54 0 300; wait 200; drag 45 54 0 300; wait 200;"
                          " drag 157 53 0 300; wait 200; drag 157 53 0 300; wait 300; click 300 20; wait 8000; click 272 150;"
                          " wait 500; drag 157 53 0 -300; wait 200; drag 157 53 0 -300; wait 300; click 300 20; wait 300" });
    });

    const auto run = host ("open; wait 3000; shot " + shot ("1-opened.png") + "; wait 9000; shot " + shot ("2-corra-saved.png")
                               + "; click 60 154 2; wait 300; click 137 40 2; wait 800; shot " + shot ("3-left-settings-face.png")
                               + "; wait 9000; shot " + shot ("4-before-the-poll.png") + "; wait 36000; shot "
                               + shot ("5-after-the-poll.png"),
                           { "--instances", "2", "--wav", bursts.getFullPathName(), "--level", "0" });
    const auto corraRun = corra.get();
    output << "\nVeld Corra's host:\n" << corraRun.output;
    ASSERT_EQ (corraRun.exitCode, 0) << corraRun.output;
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Veld Corra's two saves, and where the needle runs for the bursts at each. Before them its
    // host wrote the defaults the store lacked, closing the instance it makes to read the file.
    auto pairs = store.finish();
    if (! pairs.empty() && pairs.front() == std::pair<juce::String, juce::String> ("0.5", "0.512499988"))
        pairs.erase (pairs.begin());
    juce::String seen;
    for (const auto& [reference, integration] : pairs)
        seen << reference << " " << integration << "; ";
    ASSERT_EQ (pairs.size(), 2u) << seen;
    const auto bandOf = [] (const std::pair<juce::String, juce::String>& pair) {
        return burstBand ({ { "corraReference", pair.first.toRawUTF8() }, { "corraIntegration", pair.second.toRawUTF8() } });
    };
    const auto before = burstBand ({}), first = bandOf (pairs[0]), second = bandOf (pairs[1]);
    ASSERT_FALSE (before.overlaps (first)) << pairs[0].first << " " << pairs[0].second;
    ASSERT_FALSE (first.overlaps (second)) << pairs[1].first << " " << pairs[1].second;
    EXPECT_EQ (pairs[0].first, pairs[1].first); // the second save changed the integration alone

    struct Case { const char* file; Band band; };
    const Case cases[] = {
        { "1-opened.png", before },
        { "2-corra-saved.png", before },        // saved, not read yet
        { "3-left-settings-face.png", first },  // window 2 read it, for both
        { "4-before-the-poll.png", first },     // the second save: not read yet
        { "5-after-the-poll.png", second },     // window 1's poll, for both
    };
    for (const auto& c : cases)
        for (int window = 1; window <= 2; ++window)
        {
            SCOPED_TRACE (juce::String (c.file) + ", window " + juce::String (window));
            const auto shown = editor (run, c.file, window);
            EXPECT_TRUE (showsMeterFace (shown));
            const auto angle = needleAngle (shown);
            EXPECT_TRUE (c.band.contains (angle, 1.5)) << angle << " not within " << c.band.low << " .. " << c.band.high;
        }
}

// Host automation of Hold moves the selector within a tick and shows or hides the hold mark; a
// click on the selector reaches the host. The opening writes the selector's position back.
TEST_F (CorraMOnScreen, HostAutomationOfHoldAndTheSelectorBothWays)
{
    const auto run = host ("open; wait 800; wave square; level 0; wait 150; wave sine; level -12; param 0 0.3; wait 150; shot "
                           + shot ("1-infinity.png") + "; param 0 1; wait 150; shot " + shot ("2-on.png")
                           + "; param 0 0.2; wait 150; shot " + shot ("3-off.png") + "; click 239 154; wait 300; params");
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Infinity keeps the burst's hold at mark 7; On restarts the hold from the needle, wherever it
    // is then; hidden by the host, nothing of the hold mark stays on the face.
    struct Case { const char* file; int hold; double markAt, window; int fewest, most; };
    const Case cases[] = { { "1-infinity.png", 2, mark7, 4.0, 16, 10000 }, { "2-on.png", 1, 90.0, 60.0, 16, 10000 },
                           { "3-off.png", 0, 90.0, 60.0, 0, 0 } };
    for (const auto& c : cases)
    {
        const auto shown = editor (run, c.file);
        EXPECT_EQ (shownHold (shown), c.hold) << c.file;
        const int pixels = holdMarkPixels (shown, c.markAt, c.window);
        EXPECT_GE (pixels, c.fewest) << c.file;
        EXPECT_LE (pixels, c.most) << c.file;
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

// Mono and stereo tracks read the tone alike (it is on every input, and channel 0 is metered).
TEST_F (CorraMOnScreen, MonoAndStereoTracks)
{
    for (const char* channels : { "1:1", "1:2", "2:2" })
    {
        SCOPED_TRACE (channels);
        const auto name = juce::String (channels).replace (":", "-") + ".png";
        const auto run = host ("open; wait 1500; shot " + shot (name.toRawUTF8()), { "--channels", channels });
        ASSERT_EQ (run.exitCode, 0) << run.output;
        const auto shown = editor (run, name.toRawUTF8());
        EXPECT_TRUE (showsMeterFace (shown));
        EXPECT_NEAR (needleAngle (shown), mark4, 1.0);
    }
}
} // namespace
