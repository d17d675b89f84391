/*
 * Shared drawing steps for the meter and settings faces: the brushed panel, the meter window's
 * shadow, bezel and inner shadows, the printed legends and control slots of the stereo and mono
 * meter faces, and the product plate and settings list of the settings faces. A face builder
 * starts from newFacePanel and draws onto it. For a meter window it calls drawWindowDropShadow on
 * the face's own coordinates, then sets the meter's origin and draws drawBezel and
 * drawWindowShadows inside it. drawMonoSettingsPrint returns the dark list window, and
 * drawSettingsList is then called with that rectangle to print the names into it.
 */
#include "FaceParts.h"

#include "Artwork.h"

namespace veld::artgen
{
// After the brushed fill, row 0 gets a faint white line and the last row a half-black one, so the
// panel's top and bottom edges read as bevels.
juce::Image newFacePanel (bool withAlpha, int width, int height)
{
    auto face = newImage (withAlpha, width, height);
    fillBrushedPanel (face, 0, 0, height);
    juce::Graphics g (face);
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.drawHorizontalLine (0, 0.0f, (float) width);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawHorizontalLine (height - 1, 0.0f, (float) width);
    return face;
}

juce::Path roundedRect (juce::Rectangle<float> area, float corner)
{
    juce::Path path;
    path.addRoundedRectangle (area, corner);
    return path;
}

// The outline is moved by origin here because the caller draws the shadow before it sets the
// meter's origin. The 6 px corner matches drawBezel's, so the shadow follows the bezel's outline,
// blurred by 6 px and dropped 2 px down.
void drawWindowDropShadow (juce::Graphics& g, juce::Rectangle<float> bezelArea, juce::Point<int> origin)
{
    auto outline = roundedRect (bezelArea, 6.0f);
    outline.applyTransform (juce::AffineTransform::translation (origin.toFloat()));
    juce::DropShadow (juce::Colours::black.withAlpha (0.75f), 6, { 0, 2 }).drawForPath (g, outline);
}

// The body fades from lighter at the top to darker at the bottom. The rim's white fades to nothing
// within 30 px, so only the upper edge catches light. The dark bottom line is inset 5 px at each
// end to keep clear of the rounded corners.
void drawBezel (juce::Graphics& g, juce::Rectangle<float> bezelArea)
{
    g.setGradientFill ({ juce::Colour (0xff4a4a4f), 0.0f, bezelArea.getY(), juce::Colour (0xff1d1d20), 0.0f, bezelArea.getBottom(), false });
    g.fillRoundedRectangle (bezelArea, 6.0f);
    g.setGradientFill ({ juce::Colours::white.withAlpha (0.30f), 0.0f, bezelArea.getY(), juce::Colours::white.withAlpha (0.0f), 0.0f, bezelArea.getY() + 30.0f, false });
    g.drawRoundedRectangle (bezelArea.reduced (0.5f), 5.5f, 1.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawHorizontalLine ((int) bezelArea.getBottom() - 1, bezelArea.getX() + 5.0f, bezelArea.getRight() - 5.0f);
}

// Each gradient is clear beyond its depth, so filling the whole window only darkens a band at the
// top (topDepth deep) and at each side (7 px). The PPM meter face passes 0.55, 9 and 0.35.
void drawWindowShadows (juce::Graphics& g, juce::Rectangle<float> windowArea, float topAlpha, float topDepth,
                        float sideAlpha)
{
    g.setGradientFill ({ juce::Colours::black.withAlpha (topAlpha), 0.0f, windowArea.getY(), juce::Colours::black.withAlpha (0.0f), 0.0f, windowArea.getY() + topDepth, false });
    g.fillRect (windowArea);
    g.setGradientFill ({ juce::Colours::black.withAlpha (sideAlpha), windowArea.getX(), 0.0f, juce::Colours::black.withAlpha (0.0f), windowArea.getX() + 7.0f, 0.0f, false });
    g.fillRect (windowArea);
    g.setGradientFill ({ juce::Colours::black.withAlpha (sideAlpha), windowArea.getRight(), 0.0f, juce::Colours::black.withAlpha (0.0f), windowArea.getRight() - 7.0f, 0.0f, false });
    g.fillRect (windowArea);
}

// Every place here is fixed for a 540 px face. Each channel legend is a 40 px box centred on its
// needle's x, "M"/"S" when midSide and "L"/"R" otherwise. Each slot is one pixel larger on every
// side than its sprite frame, so the LR/MS switch at 8, 142, 87 x 24 gets 7, 141, 89 x 26.
void drawStereoFacePrint (juce::Graphics& g, const Fonts& fonts, bool midSide, float leftCentreX, float rightCentreX,
                          const juce::String& name)
{
    // Channel legends above the windows, on the needles' centre lines.
    const auto channelFont = fontOf (fonts.bold, 10.5f, 0.05f);
    drawPanelText (g, midSide ? "M" : "L", channelFont, { leftCentreX - 20.0f, 0.0f, 40.0f, 12.0f },
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, midSide ? "S" : "R", channelFont, { rightCentreX - 20.0f, 0.0f, 40.0f, 12.0f },
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, "HELP", fontOf (fonts.sans, 6.5f, 0.1f), { 496.0f, 0.0f, 29.0f, 11.0f },
                   juce::Justification::centredRight, palette::panelInkDim);

    // Slots of the LR/MS switch and the hold selector (whose frame starts 9 px into the slider).
    drawControlRecess (g, { 7.0f, 141.0f, 89.0f, 26.0f });
    drawControlRecess (g, { 441.0f, 141.0f, 80.0f, 26.0f });
    drawPanelText (g, "HOLD", fontOf (fonts.bold, 7.5f, 0.08f), { 390.0f, 142.0f, 46.0f, 24.0f },
                   juce::Justification::centredRight, palette::panelInk);

    // The flip zone: a name plate that opens the settings face.
    drawSettingsPlate (g, fonts, { 218.0f, 143.0f, 110.0f, 22.0f }, name);
}

// Everything is placed from places. HELP ends 3 px left of the help icon: icon x 262 gives text
// from 230 to 259. The HOLD legend's right edge lies 3 px into the selector's bounds, so for a
// selector at 167 it spans 124 to 170. The name plate is inset 2 px in the flip strip, so strip 5,
// 119 wide gives a plate at 7, 115 wide.
void drawMonoFacePrint (juce::Graphics& g, const Fonts& fonts, float needleCentreX, const MonoFacePlaces& places,
                        const juce::String& name)
{
    // One channel: the legend above the window, on the needle's centre line.
    drawPanelText (g, "MONO", fontOf (fonts.bold, 10.5f, 0.05f), { needleCentreX - 30.0f, 0.0f, 60.0f, 12.0f },
                   juce::Justification::centred, palette::panelInk);
    drawPanelText (g, "HELP", fontOf (fonts.sans, 6.5f, 0.1f), { (float) places.helpIcon.getX() - 32.0f, 0.0f, 29.0f, 11.0f },
                   juce::Justification::centredRight, palette::panelInkDim);

    // The hold selector's slot, its three keys printed unlit where the sprite shows its frame, and
    // the legend to its left.
    drawControlRecess (g, { (float) places.holdKeys.getX() - 1.0f, 141.0f, 80.0f, 26.0f });
    drawButtonRow (g, places.holdKeys.toFloat(), { { "OFF", {} }, { infinity(), {}, 1.6f }, { "ON", {} } }, -1, fonts, 8.5f);
    drawPanelText (g, "HOLD", fontOf (fonts.bold, 7.5f, 0.08f),
                   { (float) places.holdSelector.getX() - 43.0f, (float) places.holdSelector.getY(), 46.0f, 24.0f },
                   juce::Justification::centredRight, palette::panelInk);

    // The flip strip: the name plate that opens the settings face.
    drawSettingsPlate (g, fonts,
                       { (float) places.flipStrip.getX() + 2.0f, 143.0f, (float) places.flipStrip.getWidth() - 4.0f, 22.0f },
                       name);
}

// The name takes a 20 px row, and the kind a 10 px row 21 px below it. A 54 px amber rule sits
// centred at top + 34. With the stereo PPM's centre 335, top 30 and width 160, the rows span 255
// to 415 and the rule runs from 308 to 362 at y 64.
void drawProductPlate (juce::Graphics& g, const juce::Font& nameFont, const juce::String& name, const juce::String& kind,
                       const Fonts& fonts, float centreX, float top, float width)
{
    const float left = centreX - width * 0.5f;
    drawPanelText (g, name, nameFont, { left, top, width, 20.0f }, juce::Justification::centred, palette::panelInk);
    drawPanelText (g, kind, fontOf (fonts.sans, 6.8f, 0.3f), { left, top + 21.0f, width, 10.0f },
                   juce::Justification::centred, palette::panelInkDim);
    g.setColour (palette::amberGlow.withAlpha (0.6f));
    g.fillRect (juce::Rectangle<float> { centreX - 54.0f * 0.5f, top + 34.0f, 54.0f, 1.0f });
}

void drawReturnHint (juce::Graphics& g, const Fonts& fonts, juce::Rectangle<float> area)
{
    drawPanelText (g, "CLICK THE PANEL TO RETURN", fontOf (fonts.sans, 5.8f, 0.2f), area,
                   juce::Justification::centred, palette::panelInkDim.withAlpha (0.8f));
}

// Rows default to 240 px wide, centred on centreX. The plate starts at y 12, the two notes at 55
// and 67, the list window (212 x 34) at 106 and the return hint at 150. The list is filled with
// listCard, shaded black over its top 5 px and edged with a faint white bottom line. For the mono
// PPM, centreX 137 gives a list from x 31 to 243 and y 106 to 140.
juce::Rectangle<float> drawMonoSettingsPrint (juce::Graphics& g, const Fonts& fonts, float centreX,
                                              const juce::String& name, const juce::String& kind,
                                              const juce::String& stereoName, juce::Colour listCard)
{
    const auto line = [centreX] (float top, float height, float width = 240.0f) {
        return juce::Rectangle<float> { centreX - width * 0.5f, top, width, height };
    };

    // Product plate, as on the stereo settings faces.
    drawProductPlate (g, fontOf (fonts.bold, 17.0f, 0.12f), name, kind, fonts, centreX, 12.0f, 240.0f);

    // What this face stands for: the settings live in the stereo meter.
    drawPanelText (g, "SETTINGS FOLLOW " + stereoName, fontOf (fonts.bold, 8.2f, 0.10f), line (55.0f, 11.0f),
                   juce::Justification::centred, palette::amberLit.withAlpha (0.9f));
    drawPanelText (g, "SET THEM ON " + stereoName + "'S SETTINGS FACE", fontOf (fonts.sans, 5.8f, 0.18f), line (67.0f, 9.0f),
                   juce::Justification::centred, palette::panelInkDim);

    // The settings it follows are listed in a dark window below; the face prints into it.
    const auto list = line (106.0f, 34.0f, 212.0f);
    g.setColour (listCard);
    g.fillRoundedRectangle (list, 3.0f);
    g.setGradientFill ({ juce::Colours::black.withAlpha (0.7f), 0.0f, list.getY(), juce::Colours::black.withAlpha (0.0f), 0.0f, list.getY() + 5.0f, false });
    g.fillRoundedRectangle (list, 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.13f));
    g.drawHorizontalLine ((int) list.getBottom(), list.getX() + 3.0f, list.getRight() - 3.0f);

    drawReturnHint (g, fonts, line (150.0f, 9.0f));
    return list;
}

// Each line's names are joined by a spaced middle dot into a 9 px row at list.getY() + offset, 240
// px wide and centred on centreX, not on the list. Offsets 3 and 22 put the rows at y 109 and 128,
// with room between them for whatever the caller prints there.
void drawSettingsList (juce::Graphics& g, const Fonts& fonts, float centreX, juce::Rectangle<float> list,
                       std::initializer_list<ListLine> lines, juce::Colour ink)
{
    const auto small = fontOf (fonts.sans, 6.2f, 0.15f);
    const auto dot = " " + juce::String::charToString ((juce::juce_wchar) 0x00b7) + " ";
    for (const auto& line : lines)
        drawPanelText (g, line.names.joinIntoString (dot), small, { centreX - 120.0f, list.getY() + line.offset, 240.0f, 9.0f },
                       juce::Justification::centred, ink);
}
} // namespace veld::artgen
