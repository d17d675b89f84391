// One processor with its editor, as the editor tests of every product drive it without a display:
// the host's view of parameter changes is logged, the editor's own timer is stopped (the tests
// tick it), and closing delivers the messages the editor posted.
#pragma once

#include "arlo/UiTestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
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
} // namespace veld::test
