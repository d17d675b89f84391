// A meter face or settings face on its own in a parent that stands in for the editor, for the
// faces tests of every product.
#pragma once

#include "arlo/UiTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace veld::test
{
// Stands in for the editor: records commands and change messages in arrival order.
struct FaceRecorder : juce::Component, juce::ChangeListener
{
    std::vector<std::string> events;

    void handleCommandMessage (int id) override { events.push_back ("command " + std::to_string (id)); }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { events.push_back ("change"); }
};

// The face in a parent of the editor's size (`editorWidth` x 167), which listens to its changes.
template <typename Face, int editorWidth>
struct FaceFixture : ::testing::Test
{
    FaceRecorder parent;
    Face face;

    void SetUp() override
    {
        parent.setSize (editorWidth, 167);
        parent.addAndMakeVisible (face);
        face.addChangeListener (&parent);
    }

    void TearDown() override
    {
        face.removeChangeListener (&parent);
        deliverMessages();
    }

    // What reached the editor since the last call.
    std::vector<std::string> delivered()
    {
        deliverMessages();
        auto events = parent.events;
        parent.events.clear();
        return events;
    }

    // Delivers what the face sent and returns how many change callbacks the editor would have had.
    int deliveredChanges()
    {
        const auto events = delivered();
        return (int) std::count (events.begin(), events.end(), std::string ("change"));
    }
};
} // namespace veld::test
