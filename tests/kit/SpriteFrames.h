#pragma once

// Sprites whose every pixel says which frame and which position within the frame it came from,
// so a drawing test can tell exactly which frame was copied, where to, and that it was copied 1:1.
#include <juce_graphics/juce_graphics.h>

namespace veld::test
{
// Frame n, pixel (i, j) within it: opaque colour (red n, green i, blue j).
inline juce::Image makeFrameSprite (int frameWidth, int frameHeight, int frameCount)
{
    juce::Image sprite (juce::Image::ARGB, frameWidth, frameHeight * frameCount, true);
    for (int n = 0; n < frameCount; ++n)
        for (int j = 0; j < frameHeight; ++j)
            for (int i = 0; i < frameWidth; ++i)
                sprite.setPixelAt (i, n * frameHeight + j,
                                   juce::Colour ((juce::uint8) n, (juce::uint8) i, (juce::uint8) j, (juce::uint8) 255));
    return sprite;
}

inline constexpr int noFrame = -1;
inline constexpr int notACleanCopy = -2;

// Which frame covers `destination` on the canvas (the part inside the canvas): its index when
// every pixel is that frame's pixel at the same offset, noFrame when the canvas is untouched
// everywhere, notACleanCopy otherwise (scaled, shifted, blended, or something drawn elsewhere).
inline int copiedFrame (const juce::Image& canvas, juce::Rectangle<int> destination)
{
    const auto visible = destination.getIntersection (canvas.getBounds());
    bool anythingDrawn = false;
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
            if (canvas.getPixelAt (x, y).getAlpha() != 0)
                anythingDrawn = true;
    if (! anythingDrawn)
        return noFrame;
    if (visible.isEmpty())
        return notACleanCopy;

    const int frame = canvas.getPixelAt (visible.getX(), visible.getY()).getRed();
    for (int y = 0; y < canvas.getHeight(); ++y)
        for (int x = 0; x < canvas.getWidth(); ++x)
        {
            const auto pixel = canvas.getPixelAt (x, y);
            if (! visible.contains (x, y))
            {
                if (pixel.getAlpha() != 0)
                    return notACleanCopy;
                continue;
            }
            const juce::Colour expected ((juce::uint8) frame, (juce::uint8) (x - destination.getX()),
                                         (juce::uint8) (y - destination.getY()), (juce::uint8) 255);
            if (pixel.getARGB() != expected.getARGB())
                return notACleanCopy;
        }
    return frame;
}

// A transparent canvas and a context on it in a hostile state: low opacity and a colour set, so
// a look that neither restores full opacity nor keeps the sprite's own colours shows it.
struct Canvas
{
    explicit Canvas (int width, int height) : image (juce::Image::ARGB, width, height, true), g (image)
    {
        g.setColour (juce::Colours::red);
        g.setOpacity (0.25f);
    }

    juce::Image image;
    juce::Graphics g;
};
} // namespace veld::test
