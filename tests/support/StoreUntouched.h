// The mono products only read the store their stereo sibling writes: whatever a process of theirs
// does, the store stays exactly as the sibling left it.
#pragma once

#include "arlo/UiTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <memory>

namespace veld::test
{
// Product: Editor (the editor class), preparedProcessor(), runTone (processor), storeFile() and
// saveSome() (stores a few of the sibling's values as the sibling saves them).
template <typename Product>
void expectNothingEverWritesTheStore()
{
    // Twice: processors made, prepared, run, released and destroyed, editors opened, flipped
    // and polled.
    const auto useEverything = [] {
        for (int round = 0; round < 2; ++round)
        {
            auto p = Product::preparedProcessor();
            Product::runTone (*p);
            std::unique_ptr<juce::AudioProcessorEditor> editor (p->createEditorIfNeeded());
            auto& e = dynamic_cast<typename Product::Editor&> (*editor);
            e.stopTimer();
            e.frontPanel->flipRequest = true;
            e.changeListenerCallback (nullptr);
            e.backPanel->flipRequest = true;
            e.changeListenerCallback (nullptr);
            for (int tick = 0; tick < 1502; ++tick)
                e.timerCallback();
            p->loadSettings();
            p->releaseResources();
            editor.reset();
            deliverMessages();
        }
    };

    // No key: it stays missing.
    useEverything();
    EXPECT_FALSE (Product::storeFile().exists());

    // A key the sibling saved, with an old time stamp: bytes and time unchanged.
    Product::saveSome();
    const auto storeFile = Product::storeFile();
    const auto folder = storeFile.getParentDirectory();
    const auto files = folder.findChildFiles (juce::File::findFilesAndDirectories, true);
    const auto before = storeFile.loadFileAsString();
    const auto old = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    ASSERT_TRUE (storeFile.setLastModificationTime (old));
    const auto stamp = storeFile.getLastModificationTime();

    useEverything();
    EXPECT_EQ (storeFile.loadFileAsString(), before);
    EXPECT_EQ (storeFile.getLastModificationTime(), stamp);
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, true), files);
}
} // namespace veld::test
