// The committed artwork: sizes, alpha channels and frame meanings as the looks, meters and faces
// copy them; the generator reproduces every committed byte; the printed VU and PPM scales lie
// where their needle laws point.

#include "support/TestSupport.h"
#include "tools/artgen/ArloMLayout.h"
#include "tools/artgen/CorraMLayout.h"
#include "tools/artgen/PpmScaleLayout.h"
#include "tools/artgen/VuScaleLayout.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace
{
using namespace veld::artgen::vuscale;
namespace ppmscale = veld::artgen::ppmscale;
namespace corramlayout = veld::artgen::corramlayout;

struct ArtFile
{
    const char* path;
    int width, height;
    bool alphaChannel;  // RGBA rather than RGB in the file
    bool opaque;        // every pixel fully covered
};

const ArtFile artFiles[] = {
    { "kit/art/help_icon.png", 11, 22, true, false },
    { "kit/art/lrms_switch.png", 87, 48, true, true },
    { "kit/art/hold_selector.png", 86, 72, true, true },
    { "kit/art/knob_strip.png", 43, 2091, true, false },
    { "arlo/art/face_lr.png", 540, 167, false, true },
    { "arlo/art/face_ms.png", 540, 167, false, true },
    { "arlo/art/backlight_strip.png", 250, 610, false, true },
    { "arlo/art/settings_face.png", 540, 167, false, true },
    { "arlo/art/over_led.png", 20, 60, true, false },
    { "arlo/art/type_switch.png", 65, 82, true, true },
    { "arlo/art/mid_atten_selector.png", 70, 123, false, true },
    { "arlom/art/meter_face.png", 274, 167, false, true },
    { "arlom/art/settings_face.png", 274, 167, false, true },
    { "corra/art/face_lr.png", 540, 167, true, true },
    { "corra/art/face_ms.png", 540, 167, true, true },
    { "corra/art/settings_face.png", 540, 167, true, true },
    { "corra/art/over_led.png", 20, 60, true, false },
    { "corra/art/mid_atten_switch.png", 70, 201, false, true },
    { "corram/art/meter_face.png", 274, 167, true, true },
    { "corram/art/settings_face.png", 274, 167, true, true },
};

juce::File committed (const char* path) { return veld::test::sourceRoot().getChildFile (path); }

juce::Image load (const char* path) { return juce::ImageFileFormat::loadFrom (committed (path)); }

float luminance (juce::Colour c) { return 0.299f * c.getRed() + 0.587f * c.getGreen() + 0.114f * c.getBlue(); }

// PNG colour type from the IHDR chunk: 2 RGB, 6 RGBA.
int pngColourType (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data.getSize() > 25 ? (int) static_cast<const juce::uint8*> (data.getData())[25] : -1;
}

TEST (Artwork, EveryFileHasItsSizeAndAlphaChannel)
{
    for (const auto& art : artFiles)
    {
        SCOPED_TRACE (art.path);
        const auto image = load (art.path);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), art.width);
        EXPECT_EQ (image.getHeight(), art.height);
        EXPECT_EQ (pngColourType (committed (art.path)), art.alphaChannel ? 6 : 2);

        if (art.opaque && image.hasAlphaChannel())
        {
            int covered = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    covered += image.getPixelAt (x, y).getAlpha() == 255 ? 1 : 0;
            EXPECT_EQ (covered, image.getWidth() * image.getHeight());
        }
    }
}

TEST (Artwork, TransparentSpritesShowTheFaceAroundTheirShapes)
{
    const struct { const char* path; int frameWidth, frameHeight, frames; } sprites[] = {
        { "kit/art/help_icon.png", 11, 11, 2 },
        { "kit/art/knob_strip.png", 43, 41, 51 },
        { "arlo/art/over_led.png", 20, 20, 3 },
        { "corra/art/over_led.png", 20, 20, 3 },
    };
    for (const auto& sprite : sprites)
    {
        SCOPED_TRACE (sprite.path);
        const auto image = load (sprite.path);
        for (int frame = 0; frame < sprite.frames; ++frame)
        {
            const int top = frame * sprite.frameHeight;
            const int right = sprite.frameWidth - 1, bottom = top + sprite.frameHeight - 1;
            EXPECT_EQ (image.getPixelAt (0, top).getAlpha(), 0) << "frame " << frame;
            EXPECT_EQ (image.getPixelAt (right, top).getAlpha(), 0) << "frame " << frame;
            EXPECT_EQ (image.getPixelAt (0, bottom).getAlpha(), 0) << "frame " << frame;
            EXPECT_EQ (image.getPixelAt (right, bottom).getAlpha(), 0) << "frame " << frame;
            EXPECT_EQ (image.getPixelAt (sprite.frameWidth / 2, top + sprite.frameHeight / 2).getAlpha(), 255)
                << "frame " << frame;
        }
    }
}

TEST (Artwork, GeneratorReproducesTheCommittedBytes)
{
    const auto out = juce::File::getSpecialLocation (juce::File::tempDirectory)
                         .getNonexistentChildFile ("veld-artgen", "", false);
    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { VELD_ARTGEN, out.getFullPathName() },
                                  juce::ChildProcess::wantStdErr));
    const auto messages = generator.readAllProcessOutput();
    ASSERT_TRUE (generator.waitForProcessToFinish (120000));
    EXPECT_EQ (generator.getExitCode(), 0u) << messages;

    for (const auto& art : artFiles)
    {
        SCOPED_TRACE (art.path);
        juce::MemoryBlock made, kept;
        ASSERT_TRUE (out.getChildFile (art.path).loadFileAsData (made));
        ASSERT_TRUE (committed (art.path).loadFileAsData (kept));
        EXPECT_TRUE (made == kept) << "run the regenerate-art target and commit the result";
    }
    EXPECT_EQ (out.findChildFiles (juce::File::findFiles, true, "*.png").size(), (int) std::size (artFiles));
    out.deleteRecursively();

    // Bad arguments are refused without drawing anything.
    juce::ChildProcess usage;
    ASSERT_TRUE (usage.start (juce::StringArray { VELD_ARTGEN }, juce::ChildProcess::wantStdErr));
    usage.readAllProcessOutput();
    ASSERT_TRUE (usage.waitForProcessToFinish (30000));
    EXPECT_EQ (usage.getExitCode(), 1u);
}

// The law the scale is printed with gives the marks' angles the meter's needle reaches.
TEST (ArtworkScale, MarksSitAtTheNeedleLawAngles)
{
    const struct { double value; double degrees; } marks[] = {
        { veld::arlo::vuValueForVu (-20.0), 132.79 }, { veld::arlo::vuValueForVu (-10.0), 121.74 },
        { veld::arlo::vuValueForVu (-7.0), 114.16 }, { veld::arlo::vuValueForVu (-5.0), 107.06 },
        { veld::arlo::vuValueForVu (-3.0), 97.68 }, { veld::arlo::vuValueForVu (-2.0), 91.93 },
        { veld::arlo::vuValueForVu (-1.0), 85.33 }, { 1.0, 77.75 },
        { veld::arlo::vuValueForVu (1.0), 69.05 }, { veld::arlo::vuValueForVu (2.0), 59.05 },
        { veld::arlo::vuValueForVu (3.0), 47.58 }, { 0.0, 136.5 }, { 0.2, 127.98 }, { 0.4, 116.94 },
        { 0.6, 104.67 }, { 0.8, 91.55 },
    };
    for (const auto& mark : marks)
    {
        const auto p = markPoint (mark.value, 100.0f);
        const double degrees = std::atan2 (155.5 - p.y, p.x - 128.5) * 180.0 / juce::MathConstants<double>::pi;
        EXPECT_NEAR (degrees, mark.degrees, 0.01) << "value " << mark.value;
    }
}

struct ScaleProbe
{
    const char* name;
    double value;
    float radius;
    bool red;
};

// Ticks sampled where they stand alone: VU ticks outside the base arc (red ones beyond the red
// band), percentage ticks inside it.
const ScaleProbe probes[] = {
    { "-20 VU", veld::arlo::vuValueForVu (-20.0), 124.5f, false },
    { "-7 VU", veld::arlo::vuValueForVu (-7.0), 124.5f, false },
    { "0 VU", 1.0, 127.0f, false },
    { "+2 VU", veld::arlo::vuValueForVu (2.0), 128.0f, true },
    { "+3 VU", veld::arlo::vuValueForVu (3.0), 128.0f, true },
    { "0 %", 0.0, 115.0f, false },
    { "60 %", 0.6, 115.0f, false },
};

// The mark must be inked at the law's point and absent 3.5 px to either side along the arc.
void expectMarkAt (const juce::Image& image, int originX, int originY, const ScaleProbe& probe)
{
    SCOPED_TRACE (probe.name);
    const auto at = [&] (double offsetAlongArc) {
        const double angle = veld::arlo::vuNeedleAngle (probe.value);
        const auto p = markPoint (probe.value, probe.radius);
        const double x = p.x + offsetAlongArc * std::sin (angle);
        const double y = p.y + offsetAlongArc * std::cos (angle);
        return image.getPixelAt (originX + (int) std::floor (x), originY + (int) std::floor (y));
    };
    const auto mark = at (0.0);
    for (double side : { -3.5, 3.5 })
    {
        const auto card = at (side);
        if (probe.red)
        {
            EXPECT_LT (mark.getGreen(), 0.55f * card.getGreen());
            EXPECT_GT (mark.getRed(), 0.6f * card.getRed());
        }
        else
        {
            EXPECT_LT (luminance (mark), 0.55f * luminance (card));
        }
    }
}

TEST (ArtworkScale, BothFacesPrintTheMarksWhereTheNeedlePoints)
{
    for (const char* path : { "arlo/art/face_lr.png", "arlo/art/face_ms.png" })
    {
        SCOPED_TRACE (path);
        const auto face = load (path);
        for (int originX : { leftMeterX, rightMeterX })
            for (const auto& probe : probes)
                expectMarkAt (face, originX, meterY, probe);
    }
}

TEST (ArtworkScale, EveryBacklightFramePrintsTheSameScale)
{
    const auto strip = load ("arlo/art/backlight_strip.png");
    for (int level = 0; level < backlightLevels; ++level)
    {
        SCOPED_TRACE ("level " + std::to_string (level));
        for (const auto& probe : probes)
            expectMarkAt (strip, 0, backlightHeight * level, probe);
    }
}

// The editor copies a frame over each meter's area; the faces are saved with the default frame,
// so face and strip join without a visible edge at any level.
// The mono face's meter window is the stereo one (the same strip, the same place as the left
// meter), so it is held to the same rule.
TEST (ArtworkScale, FacesCarryTheDefaultBacklightFrameExactly)
{
    const auto strip = load ("arlo/art/backlight_strip.png");
    const int defaultLevel = 2;
    const struct { const char* path; std::vector<int> originsX; } faces[] = {
        { "arlo/art/face_lr.png", { leftMeterX, rightMeterX } },
        { "arlo/art/face_ms.png", { leftMeterX, rightMeterX } },
        { "arlom/art/meter_face.png", { veld::artgen::arlomlayout::meterX } },
    };
    for (const auto& f : faces)
    {
        const auto face = load (f.path);
        for (int originX : f.originsX)
        {
            int differing = 0;
            for (int y = 0; y < backlightHeight; ++y)
                for (int x = 0; x < backlightWidth; ++x)
                    differing += face.getPixelAt (originX + x, meterY + y)
                                         != strip.getPixelAt (x, backlightHeight * defaultLevel + y) ? 1 : 0;
            EXPECT_EQ (differing, 0) << f.path << " at x " << originX;
        }
    }
}

// Printed legends are light ink on the dark panel. Each region must carry some (a legend, a hint)
// or none at all (where the editor prints its own text over bare panel).
TEST (ArtworkMono, LegendsWhereTheUserLooksAndBarePanelWhereTheEditorPrints)
{
    namespace layout = veld::artgen::arlomlayout;
    const auto key = [] (int index) { // a third of the printed hold keys: Off, Infinity, On
        const auto keys = corramlayout::holdKeys;
        return juce::Rectangle<int> (keys.getX() + index * keys.getWidth() / 3, keys.getY(), keys.getWidth() / 3, keys.getHeight());
    };
    const struct { const char* path; const char* what; juce::Rectangle<int> area; bool printed; } regions[] = {
        { "arlom/art/meter_face.png", "one-channel legend", { 110, 0, 62, 12 }, true },
        { "arlom/art/meter_face.png", "flip strip hint", layout::flipStrip, true },
        { "arlom/art/meter_face.png", "hold legend", { 124, 142, 43, 24 }, true },
        { "arlom/art/meter_face.png", "hold keys under the selector", layout::holdKeys, true },
        { "arlom/art/settings_face.png", "version box", layout::versionBox, false },
        { "arlom/art/settings_face.png", "what the face says", { 20, 50, 234, 30 }, true },
        { "corram/art/meter_face.png", "one-channel legend", { 108, 0, 62, 12 }, true },
        { "corram/art/meter_face.png", "flip strip hint", corramlayout::flipStrip, true },
        { "corram/art/meter_face.png", "hold legend", { 124, 142, 43, 24 }, true },
        { "corram/art/meter_face.png", "Off key", key (0), true },
        { "corram/art/meter_face.png", "Infinity key", key (1), true },
        { "corram/art/meter_face.png", "On key", key (2), true },
        { "corram/art/settings_face.png", "what the face says", { 20, 50, 234, 30 }, true },
        { "corram/art/settings_face.png", "the settings it follows", { 31, 106, 212, 34 }, true },
    };
    for (const auto& r : regions)
    {
        SCOPED_TRACE (std::string (r.path) + ": " + r.what);
        const auto face = load (r.path);
        int ink = 0;
        for (int y = r.area.getY(); y < r.area.getBottom(); ++y)
            for (int x = r.area.getX(); x < r.area.getRight(); ++x)
                ink += luminance (face.getPixelAt (x, y)) > 120.0f ? 1 : 0;
        if (r.printed)
            EXPECT_GT (ink, 12); // the unlit infinity key carries the least
        else
            EXPECT_EQ (ink, 0);
    }
}

// Told apart at a glance: a visible difference (15 levels of luminance, plain on the dark panel)
// over more than a third of the face.
TEST (ArtworkMono, SettingsFaceIsNotTheMeterFace)
{
    for (const juce::String product : { "arlom", "corram" })
    {
        const auto meter = load ((product + "/art/meter_face.png").toRawUTF8());
        const auto settings = load ((product + "/art/settings_face.png").toRawUTF8());
        int differing = 0;
        for (int y = 0; y < meter.getHeight(); ++y)
            for (int x = 0; x < meter.getWidth(); ++x)
                differing += std::abs (luminance (meter.getPixelAt (x, y)) - luminance (settings.getPixelAt (x, y))) > 15.0f;
        EXPECT_GT (differing, meter.getWidth() * meter.getHeight() / 3) << product;
    }
}

TEST (ArtworkScale, BacklightLevelsBrightenTheCard)
{
    const auto strip = load ("arlo/art/backlight_strip.png");
    float previous = -1.0f;
    for (int level = 0; level < backlightLevels; ++level)
    {
        float sum = 0.0f; // a blank patch of card below the percentage scale's left end
        for (int y = 96; y < 104; ++y)
            for (int x = 30; x < 40; ++x)
                sum += luminance (strip.getPixelAt (x, backlightHeight * level + y));
        EXPECT_GT (sum, previous + 80.0f * 20.0f) << "level " << level;
        previous = sum;
    }
}

// Which key is lit in each frame of a switch sprite: the key with the most amber light.
int litKey (const juce::Image& sprite, int frameTop, int frameHeight, int visibleWidth, int keys)
{
    int best = -1;
    float bestAmber = 0.0f;
    for (int key = 0; key < keys; ++key)
    {
        float amber = 0.0f;
        for (int y = frameTop; y < frameTop + frameHeight; ++y)
            for (int x = key * visibleWidth / keys; x < (key + 1) * visibleWidth / keys; ++x)
            {
                const auto c = sprite.getPixelAt (x, y);
                amber += juce::jmax (0, c.getRed() - c.getBlue());
            }
        if (amber > bestAmber)
        {
            bestAmber = amber;
            best = key;
        }
    }
    return best;
}

TEST (ArtworkSprites, SwitchFramesLightTheKeyTheirStateMeans)
{
    const struct { const char* path; int frameHeight, visibleWidth, keys; std::vector<int> litPerFrame; } switches[] = {
        { "kit/art/lrms_switch.png", 24, 87, 2, { 0, 1 } },            // LR, MS
        { "kit/art/hold_selector.png", 24, 78, 3, { 0, 2, 1 } },       // Off, On, Infinity (only 78 px show)
        { "arlo/art/type_switch.png", 41, 65, 2, { 0, 1 } },           // type A, type B
        { "arlo/art/mid_atten_selector.png", 41, 70, 3, { 0, 1, 2 } }, // 0, -3, -6 dB
        { "corra/art/mid_atten_switch.png", 67, 70, 3, { 0, 1, 2 } },  // 0, -3, -6 dB
    };
    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.path);
        const auto sprite = load (s.path);
        for (size_t frame = 0; frame < s.litPerFrame.size(); ++frame)
            EXPECT_EQ (litKey (sprite, (int) frame * s.frameHeight, s.frameHeight, s.visibleWidth, s.keys),
                       s.litPerFrame[frame]) << "frame " << frame;
    }
}

TEST (ArtworkSprites, KnobPointerFollowsTheFrameIndex)
{
    const auto strip = load ("kit/art/knob_strip.png");
    for (int frame = 0; frame < 51; ++frame)
    {
        // Frame n points at -150 + 6 n degrees, clockwise from straight up.
        const double angle = juce::degreesToRadians (-150.0 + 6.0 * frame);
        const auto sample = [&] (double a) {
            return strip.getPixelAt ((int) std::floor (21.5 + 8.5 * std::sin (a)),
                                     41 * frame + (int) std::floor (20.5 - 8.5 * std::cos (a)));
        };
        EXPECT_GT (luminance (sample (angle)), 190.0f) << "frame " << frame;
        EXPECT_LT (luminance (sample (angle + juce::MathConstants<double>::pi)), 170.0f) << "frame " << frame;
        EXPECT_LT (luminance (sample (angle + 0.6)), 170.0f) << "frame " << frame;
    }
}

TEST (ArtworkSprites, OverLedFramesGoFromOffToLatchedToOver)
{
    for (const char* path : { "arlo/art/over_led.png", "corra/art/over_led.png" })
    {
        SCOPED_TRACE (path);
        const auto led = load (path);
        const auto off = led.getPixelAt (10, 11), latched = led.getPixelAt (10, 31), over = led.getPixelAt (10, 51);
        EXPECT_LT (luminance (off), luminance (latched));
        EXPECT_LT (luminance (latched), luminance (over));
        EXPECT_GT (latched.getRed(), 2 * latched.getGreen());
        // The lit frames glow beyond the lens; the dark one does not.
        EXPECT_EQ (led.getPixelAt (1, 10).getAlpha(), 0);
        EXPECT_GT (led.getPixelAt (1, 50).getAlpha(), 0);
    }
}

TEST (ArtworkSprites, HelpIconChangesUnderTheMouse)
{
    const auto icon = load ("kit/art/help_icon.png");
    int differing = 0;
    for (int y = 0; y < 11; ++y)
        for (int x = 0; x < 11; ++x)
            differing += icon.getPixelAt (x, y) != icon.getPixelAt (x, 11 + y) ? 1 : 0;
    EXPECT_GT (differing, 40);
}
//==============================================================================
// The PPM faces: the marks 1..7 where the needle law points, on both meters of the stereo faces
// and on the mono face's one meter (the stereo face's left meter, at the same place).
struct PpmMeterPlace
{
    const char* name;
    int meter;              // whose pivot: 0 left, 1 right
    juce::Point<int> origin; // the meter's origin on its face
};

const PpmMeterPlace corraLeft { "left", 0, { ppmscale::meterX (0), ppmscale::meterY } };
const PpmMeterPlace corraRight { "right", 1, { ppmscale::meterX (1), ppmscale::meterY } };
const PpmMeterPlace corramMeter { "mono", corramlayout::meter, { corramlayout::meterX, corramlayout::meterY } };

TEST (ArtworkPpmScale, MarksSitAtTheNeedleLawAnglesAroundTheFacesCentres)
{
    const double degrees[] = { 134.69, 119.69, 104.69, 89.69, 74.69, 59.69, 44.69 };
    const struct { PpmMeterPlace place; juce::Point<double> centre; } meters[] = { // face coordinates
        { corraLeft, { 138.5, 166.3 } }, { corraRight, { 404.5, 166.3 } }, { corramMeter, { 138.5, 166.3 } },
    };
    for (const auto& m : meters)
        for (int mark = 1; mark <= 7; ++mark)
        {
            const auto p = ppmscale::markPoint (m.place.meter, veld::corra::ppmMarkValue (mark), 100.0f);
            const double x = p.x + m.place.origin.x, y = p.y + m.place.origin.y;
            const double angle = std::atan2 (m.centre.y - y, x - m.centre.x) * 180.0 / juce::MathConstants<double>::pi;
            EXPECT_NEAR (angle, degrees[mark - 1], 0.01) << m.place.name << " mark " << mark;
            EXPECT_NEAR (veld::corra::ppmMarkDb (mark), 20.0 * std::log10 (veld::corra::ppmMarkValue (mark)), 1.0e-9);
        }
}

// Light ink on the dark dial at the law's point on the tick band, dark dial 3.5 px to either side
// along the arc; and the LED places stay plain.
TEST (ArtworkPpmScale, EveryFacePrintsTheMarksWhereTheNeedlePointsAndLeavesTheLedPlain)
{
    const struct { const char* path; std::vector<PpmMeterPlace> meters; } faces[] = {
        { "corra/art/face_lr.png", { corraLeft, corraRight } },
        { "corra/art/face_ms.png", { corraLeft, corraRight } },
        { "corram/art/meter_face.png", { corramMeter } },
    };
    for (const auto& f : faces)
    {
        SCOPED_TRACE (f.path);
        const auto face = load (f.path);
        for (const auto& m : f.meters)
        {
            for (int mark = 1; mark <= 7; ++mark)
            {
                const double value = veld::corra::ppmMarkValue (mark);
                const double angle = veld::corra::ppmNeedleAngle (value);
                const auto at = [&] (double offsetAlongArc) {
                    const auto p = ppmscale::markPoint (m.meter, value, 120.0f);
                    const double x = p.x + offsetAlongArc * std::sin (angle);
                    const double y = p.y + offsetAlongArc * std::cos (angle);
                    return face.getPixelAt (m.origin.x + (int) std::floor (x), m.origin.y + (int) std::floor (y));
                };
                const auto ink = at (0.0);
                EXPECT_GT (luminance (ink), 170.0f) << m.name << " mark " << mark;
                for (double side : { -3.5, 3.5 })
                    EXPECT_LT (luminance (at (side)), 0.3f * luminance (ink)) << m.name << " mark " << mark;
            }

            const juce::Rectangle<int> ledPlace (m.origin.x + veld::corra::kPpmLedX, m.origin.y + veld::corra::kPpmLedY, 20, 20);
            float brightest = 0.0f;
            for (int y = ledPlace.getY(); y < ledPlace.getBottom(); ++y)
                for (int x = ledPlace.getX(); x < ledPlace.getRight(); ++x)
                    brightest = juce::jmax (brightest, luminance (face.getPixelAt (x, y)));
            EXPECT_LT (brightest, 60.0f) << "LED place of the " << m.name << " meter";
        }
    }
    EXPECT_EQ (corramlayout::ledPlace, juce::Rectangle<int> (222, 30, 20, 20));
}

// The editors print the values and the version in light grey on these areas: each must be one
// even dark ground, with no legend or scale reaching in.
TEST (ArtworkPpmSettings, ValueLabelsAndVersionLieOnPlainGround)
{
    const struct { const char* path; std::vector<juce::Rectangle<int>> areas; } faces[] = {
        { "corra/art/settings_face.png",
          { { 14, 73, 62, 14 }, { 132, 72, 52, 14 }, { 187, 147, 52, 14 }, { 75, 147, 52, 14 }, { 280, 84, 110, 14 } } },
        { "corram/art/settings_face.png", { corramlayout::versionBox } },
    };
    for (const auto& f : faces)
    {
        const auto face = load (f.path);
        for (const auto& area : f.areas)
        {
            float darkest = 255.0f, brightest = 0.0f;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const float l = luminance (face.getPixelAt (x, y));
                    darkest = juce::jmin (darkest, l);
                    brightest = juce::jmax (brightest, l);
                }
            EXPECT_LT (brightest, 75.0f) << f.path << " " << area.toString();
            EXPECT_LT (brightest - darkest, 45.0f) << f.path << " " << area.toString();
        }
    }
}

// The selectors' printed positions lie where the knob strip's pointer stops (frame n points at
// -150 + 6 n degrees, clockwise from straight up): ink on the scale ring at each position's angle,
// bare panel half-way to the next frame.
TEST (ArtworkPpmSettings, SelectorScalesMarkThePointersPositions)
{
    const auto face = load ("corra/art/settings_face.png");
    const struct { const char* name; juce::Point<int> knob; std::vector<int> frames; } selectors[] = {
        { "over reference", { 418, 33 }, { 6, 19, 32, 44 } },
        { "over count", { 475, 109 }, { 2, 8, 12, 18, 23, 28, 33, 37, 42, 48 } },
    };
    for (const auto& s : selectors)
        for (int frame : s.frames)
        {
            const auto at = [&] (double frames) {
                const double a = juce::degreesToRadians (-150.0 + 6.0 * frames);
                return face.getPixelAt ((int) std::floor (s.knob.x + 21.5 + 18.4 * std::sin (a)),
                                        (int) std::floor (s.knob.y + 20.5 - 18.4 * std::cos (a)));
            };
            EXPECT_GT (luminance (at (frame)), 110.0f) << s.name << " frame " << frame;
            EXPECT_LT (luminance (at (frame + 1.5)), 80.0f) << s.name << " frame " << frame;
        }
}
} // namespace
