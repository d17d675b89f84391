/*
 * Drawing helpers for the artwork generator, used in this order. loadFonts fills a Fonts from font
 * files, and every legend function then reads those typefaces, so it must succeed first. All
 * texture noise comes from hashUnit, a pure function of two integers and a seed, so every picture
 * repeats exactly. Sprite strips are built one frame per pass: drawSwitchStrip calls drawButtonRow
 * with a different lit index per frame, and drawLedStrip clips a caller's drawing to each 20 px
 * square. writePng writes the finished images.
 */
#include "ArtKit.h"

#include <algorithm>
#include <cmath>

namespace veld::artgen
{
namespace
{
// This integer finaliser alternates xor-shifts and multiplies, so small input changes spread
// across the whole 32-bit word.
std::uint32_t mix (std::uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

juce::uint8 toByte (float v)
{
    // The value is rounded and then clamped rather than wrapped, so -3.2 gives 0 and 300 gives
    // 255.
    return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (v));
}

juce::Typeface::Ptr loadTypeface (const juce::File& file)
{
    juce::MemoryBlock data;
    // A missing, unreadable or empty file gives nullptr, which loadFonts then reports.
    if (! file.loadFileAsData (data) || data.getSize() == 0)
        return nullptr;
    return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
}
} // namespace

bool loadFonts (const juce::File& fontFolder, Fonts& fonts, juce::String& error)
{
    fonts.sans = loadTypeface (fontFolder.getChildFile ("DejaVuSans.ttf"));
    fonts.bold = loadTypeface (fontFolder.getChildFile ("DejaVuSans-Bold.ttf"));
    fonts.condensedBold = loadTypeface (fontFolder.getChildFile ("DejaVuSansCondensed-Bold.ttf"));
    // All three typefaces are required. Any that did load stay assigned in fonts even when this
    // returns false.
    if (fonts.sans == nullptr || fonts.bold == nullptr || fonts.condensedBold == nullptr)
    {
        error = "cannot load the DejaVu Sans fonts from " + fontFolder.getFullPathName()
              + " (Debian package fonts-dejavu-core)";
        return false;
    }
    return true;
}

juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height, float extraKerning)
{
    return juce::Font (typeface).withHeight (height).withExtraKerningFactor (extraKerning);
}

float hashUnit (int a, int b, std::uint32_t seed)
{
    // The second mix folds b and the seed together before a is combined, so swapping a and b gives
    // a different value.
    const auto h = mix ((std::uint32_t) a * 0x9e3779b1U ^ mix ((std::uint32_t) b + seed * 0x85ebca6bU));
    // The top 24 bits divided by 2^24 - 1 give 0..1 inclusive: a hash of 0xffffffff gives exactly
    // 1.0, and one below 256 gives 0.
    return (float) (h >> 8) / 16777215.0f;
}

juce::Image newImage (bool withAlpha, int width, int height)
{
    return juce::Image (withAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, true,
                        juce::SoftwareImageType());
}

void fillBrushedPanel (juce::Image& image, int originX, int originY, int panelHeight)
{
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const int py = originY + y;
        // Brightness falls from 52 at the panel's top (t = 0) to 36 at panelHeight. Every term
        // uses face coordinates, so separately drawn pieces agree pixel for pixel.
        const float t = (float) py / (float) panelHeight;
        const float base = 52.0f - 16.0f * t; // lit from above
        // Each row gets its own offset (±3), streak wavelength (12 to 46 px) and phase (0 to 997
        // px), so no two rows repeat the same brushing.
        const float row = (hashUnit (py, 0, 11) - 0.5f) * 6.0f;
        const float wavelength = 12.0f + 34.0f * hashUnit (py, 1, 12);
        const float phase = hashUnit (py, 2, 13) * 997.0f;

        for (int x = 0; x < image.getWidth(); ++x)
        {
            const int px = originX + x;
            // Brushing: value noise stretched along x, different in every row.
            const float u = ((float) px + phase) / wavelength;
            // floor rather than a cast keeps the cell correct when u is negative, for example with
            // a negative originX.
            const auto cell = (int) std::floor (u);
            float f = u - (float) cell;
            // A smoothstep weight blends two neighbouring cell values, so streaks vary without
            // creases at cell borders.
            f = f * f * (3.0f - 2.0f * f);
            const float streak = (hashUnit (cell, py, 14) * (1.0f - f) + hashUnit (cell + 1, py, 14) * f) - 0.5f;
            const float grain = hashUnit (px, py, 15) - 0.5f;
            const float v = base + row + streak * 9.0f + grain * 4.0f;
            // Green is lifted 0.6 and blue 2.4 above red, which gives the grey a slight cool tint.
            pixels.setPixelColour (x, y, juce::Colour (toByte (v), toByte (v + 0.6f), toByte (v + 2.4f)));
        }
    }
}

juce::Path textPath (const juce::String& text, const juce::Font& font, juce::Point<float> centre, float rotation)
{
    juce::GlyphArrangement glyphs;
    // Glyphs are laid out with their baseline at y = 0, so the figure centre sits above the
    // origin.
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path path;
    glyphs.createPath (path);

    // Centre on the advance width and on the height of the figures, so that a row of texts
    // shares one base line whatever their letters.
    const float width = glyphs.getBoundingBox (0, -1, true).getWidth();
    const float figureHeight = font.getAscent() * 0.73f;
    // The path is shifted so the box centre lands on the origin, then rotated about that point,
    // then moved to centre. Rotating after the move would swing the text around the image origin
    // instead.
    path.applyTransform (juce::AffineTransform::translation (-width * 0.5f, figureHeight * 0.5f)
                             .rotated (rotation)
                             .translated (centre));
    return path;
}

void drawPanelText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                    juce::Rectangle<float> area, juce::Justification justification, juce::Colour ink)
{
    g.setFont (font);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // The shadow is drawn first, 1 px lower, so the ink covers all of it except a dark line along
    // the bottom of each glyph.
    g.drawText (text, area.translated (0.0f, 1.0f), justification, false);
    g.setColour (ink);
    g.drawText (text, area, justification, false);
}

void drawControlRecess (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setColour (juce::Colour (0xff0b0b0c));
    g.fillRoundedRectangle (area, 2.0f);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawHorizontalLine ((int) area.getBottom() - 1, area.getX() + 2.0f, area.getRight() - 2.0f);
}

juce::String minus() { return juce::String::charToString ((juce::juce_wchar) 0x2212); }

juce::String infinity() { return juce::String::charToString ((juce::juce_wchar) 0x221e); }

juce::Image drawSwitchStrip (bool withAlpha, int frameWidth, int frameHeight, const std::vector<SwitchLabel>& labels,
                             const Fonts& fonts, float textHeight)
{
    // The strip is as tall as one frame per label. Frame k is drawn with button k lit.
    auto image = newImage (withAlpha, frameWidth, frameHeight * (int) labels.size());
    juce::Graphics g (image);
    for (int frame = 0; frame < (int) labels.size(); ++frame)
        drawButtonRow (g, { 0.0f, (float) (frameHeight * frame), (float) frameWidth, (float) frameHeight }, labels,
                       frame, fonts, textHeight);
    return image;
}

juce::Image drawLedStrip (const std::function<void (juce::Graphics&, juce::Point<float>, int)>& drawFrame)
{
    auto image = newImage (true, 20, 60);
    juce::Graphics g (image);
    for (int frame = 0; frame < 3; ++frame)
    {
        // Saving and restoring the state keeps each frame's clip from narrowing the next one. The
        // frame's centre is (10, 20 k + 10).
        g.saveState();
        g.reduceClipRegion (0, 20 * frame, 20, 20);
        drawFrame (g, { 10.0f, 20.0f * (float) frame + 10.0f }, frame);
        g.restoreState();
    }
    return image;
}

void drawButtonRow (juce::Graphics& g, juce::Rectangle<float> area, const std::vector<SwitchLabel>& labels,
                    int lit, const Fonts& fonts, float textHeight)
{
    // The slot: every pixel of the area is painted, so the sprite is opaque.
    g.setColour (juce::Colour (0xff141415));
    g.fillRect (area);
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.drawRect (area, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.fillRect (area.getX() + 1.0f, area.getBottom() - 1.0f, area.getWidth() - 2.0f, 1.0f);

    const auto inner = area.reduced (2.0f);
    const int count = (int) labels.size();
    const float gap = 1.0f;
    // Keys share the inner width minus 1 px gaps. For the 65 px type switch, (61 - 1) / 2 gives
    // two 30 px keys.
    const float width = (inner.getWidth() - gap * (float) (count - 1)) / (float) count;

    for (int i = 0; i < count; ++i)
    {
        // A lit index outside 0..count-1 leaves every key unlit.
        const bool on = i == lit;
        const juce::Rectangle<float> key (inner.getX() + (float) i * (width + gap), inner.getY(), width, inner.getHeight());

        // The key: raised and grey when off, pressed in and glowing from behind when on.
        juce::ColourGradient body (on ? juce::Colour (0xff3a2d1f) : juce::Colour (0xff4c4c50), 0.0f, key.getY(),
                                   on ? juce::Colour (0xff2a2119) : juce::Colour (0xff2b2b2e), 0.0f, key.getBottom(), false);
        g.setGradientFill (body);
        g.fillRoundedRectangle (key, 2.0f);
        if (on)
        {
            juce::ColourGradient glow (palette::amberGlow.withAlpha (0.38f), key.getCentreX(), key.getCentreY(),
                                       palette::amberGlow.withAlpha (0.0f), key.getRight(), key.getBottom(), true);
            g.setGradientFill (glow);
            g.fillRoundedRectangle (key, 2.0f);
            g.setColour (juce::Colours::black.withAlpha (0.45f));
            g.fillRect (key.getX() + 1.0f, key.getY(), key.getWidth() - 2.0f, 1.0f);
        }
        else
        {
            g.setColour (juce::Colours::white.withAlpha (0.20f));
            g.fillRect (key.getX() + 1.5f, key.getY() + 0.5f, key.getWidth() - 3.0f, 1.0f);
            g.setColour (juce::Colours::black.withAlpha (0.35f));
            g.fillRect (key.getX() + 1.0f, key.getBottom() - 1.0f, key.getWidth() - 2.0f, 1.0f);
        }

        // A slim indicator lamp at the top of each key.
        const juce::Rectangle<float> lamp (key.getCentreX() - width * 0.2f, key.getY() + 2.5f, width * 0.4f, 1.6f);
        g.setColour (on ? juce::Colour (0xffffb347) : juce::Colour (0xff3c342c));
        g.fillRoundedRectangle (lamp, 0.8f);

        // Legends, centred in the key below the lamp.
        const auto& label = labels[(size_t) i];
        const float top = lamp.getBottom() + 0.5f;
        const float bottom = key.getBottom() - 1.0f;
        const bool twoLines = label.subText.isNotEmpty();
        const auto mainFont = fontOf (fonts.bold, textHeight * label.scale);
        const auto subFont = fontOf (fonts.sans, textHeight * 0.62f);
        // With a second line, the main legend sits 40 % and the sub-legend 80 % of the way down
        // the space below the lamp. A single legend is centred in that space.
        const float mainY = twoLines ? top + (bottom - top) * 0.40f : (top + bottom) * 0.5f;
        const auto mainText = textPath (label.text, mainFont, { key.getCentreX(), mainY });
        const auto subText = twoLines ? textPath (label.subText, subFont, { key.getCentreX(), top + (bottom - top) * 0.80f })
                                      : juce::Path();
        if (on)
        {
            // The amber glow is painted before the legend itself, so the glow sits behind the
            // text.
            juce::DropShadow (palette::amberGlow.withAlpha (0.9f), 4, {}).drawForPath (g, mainText);
            g.setColour (palette::amberLit);
        }
        else
        {
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            // The unlit legend gets a dark copy 1 px lower as its shadow.
            g.fillPath (mainText, juce::AffineTransform::translation (0.0f, 1.0f));
            g.setColour (juce::Colour (0xff9d9da2));
        }
        g.fillPath (mainText);
        if (twoLines)
        {
            g.setColour (on ? palette::amberLit.withAlpha (0.85f) : juce::Colour (0xff86868b));
            g.fillPath (subText);
        }
    }
}

float knobFrameAngle (int frame)
{
    // The frames span 300 degrees: frame 0 gives -150 degrees, frame 25 gives 0 (straight up) and
    // frame 50 gives +150.
    return juce::degreesToRadians (-150.0f + 6.0f * (float) frame);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    // This only fails when the parent folder cannot be created, since an existing folder counts as
    // success.
    if (! file.getParentDirectory().createDirectory())
        return false;
    // JUCE's FileOutputStream appends to an existing file, so an old PNG is deleted first to avoid
    // a corrupt mix of old and new bytes.
    file.deleteFile();
    juce::FileOutputStream out (file);
    if (! out.openedOk())
        return false;
    juce::PNGImageFormat png;
    // The comma operator flushes first and then checks the stream status, so errors that surface
    // on the final flush also make this return false.
    return png.writeImageToStream (image, out) && (out.flush(), out.getStatus().wasOk());
}
} // namespace veld::artgen
