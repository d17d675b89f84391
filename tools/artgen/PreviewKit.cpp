/*
 * Helpers that the preview writers combine: reading a PNG under root, copying one frame of a
 * sprite strip, stroking a needle in a meter's own coordinates, printing value texts and enlarging
 * a region with its pixels kept sharp.
 */
#include "PreviewKit.h"

#include "ArtKit.h"

namespace veld::artgen
{
juce::Image loadArt (const juce::File& root, const char* path)
{
    return juce::ImageFileFormat::loadFrom (root.getChildFile (path));
}

void frameAt (juce::Graphics& g, const juce::Image& sprite, int x, int y, int frameY, int w, int h)
{
    // Images are drawn with the current fill's opacity. drawPrintedTexts leaves a colour at alpha
    // 204, so without this reset a later sprite would come out translucent.
    g.setOpacity (1.0f);
    g.drawImage (sprite, x, y, w, h, 0, frameY, w, h);
}

void strokeNeedle (juce::Graphics& g, juce::Point<float> inner, juce::Point<float> outer, juce::Rectangle<int> meter,
                   juce::Colour colour, float thickness)
{
    juce::Path needle;
    needle.startNewSubPath (inner);
    needle.lineTo (outer);
    needle.closeSubPath();
    g.saveState();
    // The clip is set before the origin moves, so the meter rectangle is read in face coordinates.
    // After the move, inner and outer are read in meter coordinates. restoreState undoes both.
    g.reduceClipRegion (meter);
    g.setOrigin (meter.getPosition());
    g.setColour (colour);
    // Butt caps end the stroke exactly at the inner and outer radii.
    g.strokePath (needle, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    g.restoreState();
}

void drawHoldAndHelp (juce::Graphics& g, const juce::File& root, juce::Rectangle<int> holdBounds,
                      juce::Point<int> holdAt, int holdFrameY, juce::Point<int> helpAt)
{
    g.saveState();
    // Only the part of the selector frame that lies inside holdBounds shows. For example, an 86 px
    // frame at x 442 is cut at 520.
    g.reduceClipRegion (holdBounds);
    frameAt (g, loadArt (root, "kit/art/hold_selector.png"), holdAt.x, holdAt.y, holdFrameY, 86, 24);
    g.restoreState();
    frameAt (g, loadArt (root, "kit/art/help_icon.png"), helpAt.x, helpAt.y, 0, 11, 11);
}

void drawPrintedTexts (juce::Graphics& g, std::initializer_list<PrintedText> texts)
{
    g.setColour (juce::Colour (178, 177, 177).withAlpha ((juce::uint8) 204));
    g.setFont (10.0f);
    for (const auto& t : texts)
        g.drawFittedText (t.text, t.box, juce::Justification::centredBottom, 1, 0.7f);
}

juce::Image zoom (const juce::Image& image, juce::Rectangle<int> area, int factor)
{
    auto out = newImage (false, area.getWidth() * factor, area.getHeight() * factor);
    juce::Graphics g (out);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (image, 0, 0, out.getWidth(), out.getHeight(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
    return out;
}
} // namespace veld::artgen
