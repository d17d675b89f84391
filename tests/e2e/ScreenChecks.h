#pragma once

// Reading screenshots of the plug-in window: the editor's area cut from a screenshot, compared
// with our own artwork (faces, sprite frames composed over the face as the looks draw them), and
// the needle angle measured from the pixels that differ from the backlight frame behind it.

#include "arlo/VuNeedleLaw.h"

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <vector>

namespace veld::e2e
{
inline juce::Image loadPng (const char* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, (size_t) size).convertedToFormat (juce::Image::ARGB);
}

// The editor's pixels from a screenshot file (a null image when the file cannot be read).
inline juce::Image editorPixels (const juce::File& screenshot, juce::Rectangle<int> area)
{
    const auto screen = juce::ImageFileFormat::loadFrom (screenshot);
    if (! screen.isValid() || ! screen.getBounds().contains (area) || area.isEmpty())
        return {};
    return screen.getClippedImage (area).createCopy().convertedToFormat (juce::Image::ARGB);
}

// Mean absolute difference per colour channel (0..255) of `a` over `region` against `b` over the
// same-sized region at `bOrigin`, leaving out the rectangles in `skip` (in `a`'s coordinates).
inline double meanDifference (const juce::Image& a, juce::Rectangle<int> region, const juce::Image& b,
                              juce::Point<int> bOrigin, const std::vector<juce::Rectangle<int>>& skip = {})
{
    if (! a.isValid() || ! b.isValid())
        return 255.0;
    double sum = 0.0;
    long count = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            if (std::any_of (skip.begin(), skip.end(), [&] (const auto& r) { return r.contains (x, y); }))
                continue;
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (bOrigin.x + x - region.getX(), bOrigin.y + y - region.getY());
            sum += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                 + std::abs (p.getBlue() - q.getBlue());
            count += 3;
        }
    return count > 0 ? sum / (double) count : 255.0;
}

// How many pixels of `a` over `region` differ at all from `b` over the same-sized region at
// `bOrigin`: a text refreshed in full leaves none of its old pixels behind.
inline int differingPixels (const juce::Image& a, juce::Rectangle<int> region, const juce::Image& b, juce::Point<int> bOrigin)
{
    if (! a.isValid() || ! b.isValid())
        return region.getWidth() * region.getHeight();
    int count = 0;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            count += a.getPixelAt (x, y) != b.getPixelAt (bOrigin.x + x - region.getX(), bOrigin.y + y - region.getY()) ? 1 : 0;
    return count;
}

// What a look draws: frame (0, frameY, w, h) of `sprite` copied over `background`'s pixels at
// `area` (the sprite's own alpha, full opacity).
inline juce::Image composed (const juce::Image& background, juce::Rectangle<int> area, const juce::Image& sprite,
                             int frameY)
{
    juce::Image out (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (out);
    g.drawImageAt (background.getClippedImage (area), 0, 0);
    g.drawImage (sprite, 0, 0, area.getWidth(), area.getHeight(), 0, frameY, area.getWidth(), area.getHeight());
    return out;
}

// The frame (index into `frameYs`) whose composition over `background` is closest to the
// editor's pixels at `area`, and how close it is.
struct Match
{
    int frame = -1;
    double difference = 255.0;
};

inline Match closestFrame (const juce::Image& editor, juce::Rectangle<int> area, const juce::Image& background,
                           const juce::Image& sprite, const std::vector<int>& frameYs)
{
    Match best;
    for (size_t i = 0; i < frameYs.size(); ++i)
    {
        const auto expected = composed (background, area, sprite, frameYs[i]);
        const auto d = meanDifference (editor, area, expected, {});
        if (d < best.difference)
            best = { (int) i, d };
    }
    return best;
}

// The meter face as the editor paints it behind the meters: the face image with backlight frame
// `index` drawn into both meter areas.
inline juce::Image faceWithBacklight (const juce::Image& face, const juce::Image& strip, int index)
{
    auto out = face.createCopy();
    juce::Graphics g (out);
    for (const int x : { 12, 277 })
        g.drawImage (strip, x, 16, 250, 122, 0, 122 * index, 250, 122);
    return out;
}

// The backlight frame (0..4) drawn behind the VU meters at the given x origins (y 16), read from
// the meters' upper corners where no needle reaches; -1 when no frame is within `tolerance` (the
// mean difference summed over the corners looked at).
inline int shownBacklightFrame (const juce::Image& editor, const juce::Image& strip, const std::vector<int>& meterXs,
                                double tolerance)
{
    Match best;
    for (int index = 0; index < 5; ++index)
    {
        double d = 0.0;
        for (const int meterX : meterXs)
            for (const int x : { 2, 208 })
                d += meanDifference (editor, { meterX + x, 18, 40, 26 }, strip, { x, 2 + 122 * index });
        if (d < best.difference)
            best = { index, d };
    }
    return best.difference < tolerance ? best.frame : -1;
}

// The meters' places on the meter face and the face areas the controls cover.
constexpr int meterWidth = veld::arlo::kVuMeterWidth, meterHeight = veld::arlo::kVuMeterHeight;
inline juce::Point<int> meterOrigin (int meter) { return { meter == 0 ? 12 : 277, 16 }; }
inline juce::Rectangle<int> meterArea (int meter) { return { meterOrigin (meter).x, 16, 250, 122 }; }
inline juce::Rectangle<int> ledArea (int meter) { return { meterOrigin (meter).x + 181, 16 + 90, 20, 20 }; }
// The LR/MS switch, the visible part of the hold selector's frame (the framework's slider area
// starts 9 px into the selector; the frame is cut at the selector's right edge) and the help icon.
const juce::Rectangle<int> lrmsArea { 8, 142, 87, 24 }, holdArea { 442, 142, 78, 24 }, helpArea { 528, 0, 12, 14 };

// The needle angle in degrees on meter 0 (left) or 1 (right), from the pixels that differ from
// the face behind the meter (`face`, as faceWithBacklight gives it; LED left out), each weighted
// by how much it differs; NaN when no needle is found.
inline double needleAngle (const juce::Image& editor, int meter, const juce::Image& face)
{
    const auto origin = meterOrigin (meter);
    const auto led = ledArea (meter);
    double weightSum = 0.0, angleSum = 0.0;
    for (int y = 0; y < meterHeight; ++y)
        for (int x = 0; x < meterWidth; ++x)
        {
            if (led.contains (origin.x + x, origin.y + y))
                continue;
            const auto p = editor.getPixelAt (origin.x + x, origin.y + y);
            const auto q = face.getPixelAt (origin.x + x, origin.y + y);
            const double d = std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                           + std::abs (p.getBlue() - q.getBlue());
            if (d < 60.0)
                continue;
            const double dx = x + 0.5 - (veld::arlo::kVuPivotX + 0.5);
            const double dy = (veld::arlo::kVuPivotY + 0.5) - (y + 0.5);
            const double radius = std::hypot (dx, dy);
            if (radius < veld::arlo::kVuNeedleInnerRadius || radius > veld::arlo::kVuNeedleOuterRadius + 2.0)
                continue;
            weightSum += d;
            angleSum += d * std::atan2 (dy, dx) * 180.0 / juce::MathConstants<double>::pi;
        }
    return weightSum > 2000.0 ? angleSum / weightSum : std::nan ("");
}
} // namespace veld::e2e
