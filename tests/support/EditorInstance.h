// One processor with its editor, as the editor tests of every product drive it without a display:
// the host's view of parameter changes is logged, the editor's own timer is stopped (the tests
// tick it), and closing delivers the messages the editor posted.
#pragma once

#include "arlo/UiTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace veld::test
{
// What the host sees of parameter changes: (index, value) in the order they came.
struct HostLog : juce::AudioProcessorListener
{
    using Changes = std::vector<std::pair<int, float>>;
    Changes changes;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.emplace_back (index, value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

// The processor given, listened to by `host` from here on. No editor until open().
template <typename Processor, typename Editor>
struct EditorInstance
{
    std::unique_ptr<Processor> processor;
    HostLog host;
    std::unique_ptr<Editor> editor;

    explicit EditorInstance (std::unique_ptr<Processor> p) : processor (std::move (p))
    {
        processor->addListener (&host);
    }

    ~EditorInstance()
    {
        close();
        if (processor != nullptr)
            processor->removeListener (&host);
    }

    EditorInstance (const EditorInstance&) = delete;
    EditorInstance& operator= (const EditorInstance&) = delete;

    void open()
    {
        editor = std::make_unique<Editor> (*processor);
        editor->stopTimer();
    }

    void close()
    {
        editor.reset();
        deliverMessages();
    }

    auto& front() { return *editor->frontPanel; }
    auto& back() { return *editor->backPanel; }
    auto& meter() { return *editor->frontPanel->meter; }
    Processor& p() { return *processor; }

    void tick (int ticks = 1)
    {
        for (int i = 0; i < ticks; ++i)
            editor->timerCallback();
    }
};

// Whether another thread can take the processor's callback lock right now (as the audio thread
// would at the start of a block).
inline bool callbackLockIsFreeElsewhere (juce::AudioProcessor& processor)
{
    auto& lock = processor.getCallbackLock();
    return std::async (std::launch::async, [&lock] {
               if (! lock.tryEnter())
                   return false;
               lock.exit();
               return true;
           }).get();
}

// The editor, counting its controls refreshes and those that ran with the callback lock free.
template <typename Editor>
struct RefreshWatchedEditor : Editor
{
    using Editor::Editor;
    int refreshes = 0, refreshesWithLockFree = 0;

    void updateControls (bool force) override
    {
        ++refreshes;
        refreshesWithLockFree += callbackLockIsFreeElsewhere (this->processor) ? 1 : 0;
        Editor::updateControls (force);
    }
};

// Runs `whileHeld` on this thread while another thread, standing in for the audio thread in the
// middle of a block, holds the processor's callback lock.
template <typename Function>
void whileAudioThreadHoldsTheLock (juce::AudioProcessor& processor, Function&& whileHeld)
{
    std::promise<void> locked, release;
    std::thread audio ([&] {
        const juce::ScopedLock hold (processor.getCallbackLock());
        locked.set_value();
        release.get_future().wait();
    });
    locked.get_future().wait();
    whileHeld();
    release.set_value();
    audio.join();
}
} // namespace veld::test
