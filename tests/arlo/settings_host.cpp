// One host process with one Veld Arlo instance, for the settings tests that need several real
// processes sharing the store. It runs its steps in order, on the message thread:
//
//   open                   construct the processor (the first one of the process loads the store)
//   editor                 open its editor (timer stopped; posted messages are delivered after each step)
//   click lrms|hold|help   a click on that control of the meter face
//   knob NAME POSITION     the user moves a settings-face control: backlight, integration,
//                          reference, hold, overcount, overreference, type (0/1), mid
//   set INDEX VALUE        setSetting as the editor's handlers call it
//   leave-settings         flip to the settings face and back, which saves
//   signal NAME            create the file NAME in the signal folder
//   wait NAME              wait until the file NAME exists in the signal folder (60 s at most)
//   close                  close the editor, then destroy the processor (which saves)
//
// Usage: arlo_settings_host SIGNAL_FOLDER STEP...   Exit code 0, or 2 for bad steps, 3 for a
// wait that timed out. The store is the one XDG_CONFIG_HOME names, as for any host.
#include "arlo/UiTestSupport.h"
#include "arlo/VeldArloAudioProcessor.h"
#include "arlo/VeldArloAudioProcessorEditor.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace
{
using namespace veld::arlo;

struct Host
{
    juce::File signals;
    std::unique_ptr<VeldArloAudioProcessor> processor;
    std::unique_ptr<VeldArloAudioProcessorEditor> editor;

    bool fail (const juce::String& why)
    {
        std::fprintf (stderr, "arlo_settings_host: %s\n", why.toRawUTF8());
        return false;
    }

    juce::Slider* knob (const juce::String& name)
    {
        auto& b = *editor->backPanel;
        if (name == "backlight") return b.backlightKnob.get();
        if (name == "integration") return b.integrationKnob.get();
        if (name == "reference") return b.referenceKnob.get();
        if (name == "hold") return b.holdTimeKnob.get();
        if (name == "overcount") return b.overCountKnob.get();
        if (name == "overreference") return b.overReferenceKnob.get();
        if (name == "mid") return b.midAttenSelector.get();
        return nullptr;
    }

    // Runs the step at args[i], advancing i past its arguments.
    bool step (const juce::StringArray& args, int& i)
    {
        const auto name = args[i++];
        const auto arg = [&] { return args[i++]; };
        const bool needsEditor = name == "click" || name == "knob" || name == "leave-settings";
        if (needsEditor && editor == nullptr)
            return fail (name + " needs an editor");

        if (name == "open")
        {
            processor = std::make_unique<VeldArloAudioProcessor>();
            processor->setPlayConfigDetails (2, 2, 48000.0, 512);
            processor->prepareToPlay (48000.0, 512);
        }
        else if (name == "editor")
        {
            if (processor == nullptr)
                return fail ("editor needs a processor");
            editor = std::make_unique<VeldArloAudioProcessorEditor> (*processor);
            editor->stopTimer();
            editor->setVisible (true);
            editor->timerCallback(); // one tick, as the window shows
        }
        else if (name == "click")
        {
            auto& f = *editor->frontPanel;
            const auto what = arg();
            if (what == "lrms")
                f.lrmsButton->triggerClick();
            else if (what == "hold")
                f.holdSelector->setValue (f.holdSelector->getValue() == 1.0 ? 2.0 : 1.0, juce::sendNotificationSync);
            else if (what == "help")
                f.helpButton->triggerClick();
            else
                return fail ("no control " + what);
        }
        else if (name == "knob")
        {
            const auto what = arg();
            const double position = arg().getDoubleValue();
            if (what == "type")
                editor->backPanel->typeButton->setToggleState (position > 0.5, juce::sendNotificationSync);
            else if (auto* k = knob (what))
                k->setValue (position, juce::sendNotificationSync);
            else
                return fail ("no control " + what);
        }
        else if (name == "set")
        {
            if (processor == nullptr)
                return fail ("set needs a processor");
            const int index = arg().getIntValue();
            processor->setSetting (arg().getFloatValue(), index);
        }
        else if (name == "leave-settings")
        {
            auto& e = *editor;
            veld::test::clickAt (e, { 250, 150 }); // the meter face's flip area
            veld::test::deliverMessages();
            if (! e.backPanel->isVisible())
                return fail ("the settings face did not open");
            veld::test::clickAt (e, { 345, 92 }); // anywhere on the settings face
        }
        else if (name == "signal")
        {
            if (! signals.getChildFile (arg()).create())
                return fail ("cannot signal");
        }
        else if (name == "wait")
        {
            const auto file = signals.getChildFile (arg());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
            while (! file.exists())
            {
                if (std::chrono::steady_clock::now() > deadline)
                {
                    fail ("waited too long for " + file.getFileName());
                    std::exit (3);
                }
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }
        else if (name == "close")
        {
            editor.reset();
            veld::test::deliverMessages();
            processor.reset();
        }
        else
        {
            return fail ("unknown step " + name);
        }

        veld::test::deliverMessages();
        return true;
    }
};
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: arlo_settings_host SIGNAL_FOLDER STEP...\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI framework;
    juce::StringArray args;
    for (int a = 2; a < argc; ++a)
        args.add (argv[a]);

    Host host;
    host.signals = juce::File (juce::String (argv[1]));
    for (int i = 0; i < args.size();)
    {
        const bool needsValue = args[i] == "click" || args[i] == "signal" || args[i] == "wait";
        const bool needsTwo = args[i] == "knob" || args[i] == "set";
        if (i + (needsTwo ? 2 : needsValue ? 1 : 0) >= args.size())
        {
            std::fprintf (stderr, "arlo_settings_host: %s lacks its arguments\n", args[i].toRawUTF8());
            return 2;
        }
        if (! host.step (args, i))
            return 2;
    }
    return 0;
}
