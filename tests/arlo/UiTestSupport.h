#pragma once

// Helpers for driving faces and editors without a display: synthetic mouse events, clicks routed
// the way the framework routes them (to the front-most child under the point), and delivery of
// the posted change and command messages.
#include <juce_gui_basics/juce_gui_basics.h>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace veld::test
{
// Delivers every message already posted (change messages, command messages, async updates),
// including those that the delivered ones post in turn.
inline void deliverMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

inline juce::MouseEvent mouseEvent (juce::Component& target, juce::Point<int> position,
                                    juce::ModifierKeys mods = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                                    int clicks = 1)
{
    const auto where = position.toFloat();
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), where, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, where, now, clicks, false);
}

// The component a click at position (in root's coordinates) lands on.
inline juce::Component& componentAt (juce::Component& root, juce::Point<int> position)
{
    auto* hit = root.getComponentAt (position);
    return hit != nullptr ? *hit : root;
}

// A press at position (in root's coordinates), delivered to the component under it.
inline juce::Component& clickAt (juce::Component& root, juce::Point<int> position)
{
    auto& target = componentAt (root, position);
    target.mouseDown (mouseEvent (target, target.getLocalPoint (&root, position)));
    return target;
}

// Paints a component and its children as the screen would show them.
inline juce::Image snapshot (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}
} // namespace veld::test
