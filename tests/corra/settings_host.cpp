// One host process with one Veld Corra instance, for the settings tests that need several real
// processes sharing the store. It runs its steps in order, on the message thread:
//
//   open                   construct the processor (the first one of the process loads the store)
//   editor                 open its editor (timer stopped) and deliver its opening push
//   click lrms|hold|help   a click on that control of the meter face
//   knob NAME POSITION     the user turns a settings-face control: reference, integration, hold,
//                          return, overcount, overreference, mid
//   leave-settings         flip to the settings face and back, which saves
//   signal NAME            create the file NAME in the signal folder
//   wait NAME              wait until the file NAME exists in the signal folder (60 s at most)
//   close                  close the editor, then destroy the processor (which saves)
//
// Usage: corra_settings_host SIGNAL_FOLDER STEP...   Exit code 0, 2 for bad steps, 3 for a wait
// that timed out. The store is the one XDG_CONFIG_HOME names, as for any host.
#include "arlo/UiTestSupport.h"
#include "corra/VeldCorraAudioProcessor.h"
#include "corra/VeldCorraAudioProcessorEditor.h"

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <thread>

namespace
{
using namespace veld::corra;

int fail (const juce::String& why, int code = 2)
{
    std::fprintf (stderr, "corra_settings_host: %s\n", why.toRawUTF8());
    return code;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
        return fail ("usage: corra_settings_host SIGNAL_FOLDER STEP...");

    const juce::ScopedJuceInitialiser_GUI framework;
    const juce::File signals { juce::String (argv[1]) };
    std::unique_ptr<VeldCorraAudioProcessor> processor;
    std::unique_ptr<VeldCorraAudioProcessorEditor> editor;

    for (int i = 2; i < argc;)
    {
        const juce::String step (argv[i++]);
        const auto arg = [&] { return i < argc ? juce::String (argv[i++]) : juce::String(); };

        if (step == "open")
        {
            processor = std::make_unique<VeldCorraAudioProcessor>();
            processor->setPlayConfigDetails (2, 2, 48000.0, 512);
            processor->prepareToPlay (48000.0, 512);
        }
        else if (step == "editor" && processor != nullptr)
        {
            editor = std::make_unique<VeldCorraAudioProcessorEditor> (*processor);
            editor->stopTimer();
            editor->setVisible (true);
        }
        else if (step == "click" && editor != nullptr)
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
        else if (step == "knob" && editor != nullptr)
        {
            auto& b = *editor->backPanel;
            const std::map<juce::String, juce::Slider*> knobs {
                { "reference", b.referenceKnob.get() }, { "integration", b.integrationKnob.get() },
                { "hold", b.holdTimeKnob.get() },       { "return", b.returnKnob.get() },
                { "overcount", b.overCountKnob.get() }, { "overreference", b.overReferenceKnob.get() },
                { "mid", b.midAttenSelector.get() },
            };
            const auto what = arg();
            const auto knob = knobs.find (what);
            if (knob == knobs.end())
                return fail ("no control " + what);
            knob->second->setValue (arg().getDoubleValue(), juce::sendNotificationSync);
        }
        else if (step == "leave-settings" && editor != nullptr)
        {
            veld::test::clickAt (*editor, { 250, 150 }); // the meter face's flip strip
            veld::test::deliverMessages();
            if (! editor->backPanel->isVisible())
                return fail ("the settings face did not open");
            veld::test::clickAt (*editor, { 345, 130 }); // the settings face between its controls
        }
        else if (step == "signal")
        {
            if (! signals.getChildFile (arg()).create())
                return fail ("cannot signal");
        }
        else if (step == "wait")
        {
            const auto file = signals.getChildFile (arg());
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
            while (! file.exists())
            {
                if (std::chrono::steady_clock::now() > deadline)
                    return fail ("waited too long for " + file.getFileName(), 3);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }
        else if (step == "close")
        {
            editor.reset();
            veld::test::deliverMessages();
            processor.reset();
        }
        else
        {
            return fail ("cannot run step " + step + " here");
        }

        veld::test::deliverMessages();
    }
    return 0;
}
