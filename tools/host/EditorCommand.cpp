// editor: hosts one or more instances of the plug-in with their editors in windows of their own
// while a tone plays at real-time pace, and runs a script of user and host actions (see
// EditorScript.h): clicks and drags on the plug-in windows, host automation, level changes,
// screenshots, opening and closing the editors. It prints what the host sees, including the
// automation the plug-in sends.

#include "Commands.h"
#include "Desktop.h"
#include "EditorScript.h"
#include "RealtimeAudio.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <iostream>
#include <mutex>

namespace veld::host
{
namespace
{
// Lines come from the message thread, the script thread and (automation) the plug-in's calls.
std::mutex printLock;

void say (std::ostream& out, const juce::String& line)
{
    const std::lock_guard<std::mutex> lock (printLock);
    out << line << std::endl;
}

juce::String valueText (double v) { return juce::String (v, 3); }

// Runs a function on the message thread and waits for it.
template <typename Function>
void onMessageThread (Function&& function)
{
    juce::WaitableEvent done;
    juce::MessageManager::callAsync ([&] {
        function();
        done.signal();
    });
    done.wait();
}

// Prints what the hosted instance tells the host about its parameters: for a VST2 plug-in the
// framework's hosting turns each automate callback into this listener call.
class AutomationPrinter final : public juce::AudioProcessorListener
{
public:
    AutomationPrinter (int n, std::ostream& o) : number (n), out (o) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        say (out, "automation: instance " + juce::String (number) + " parameter " + juce::String (index) + " value "
                      + valueText (value));
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

private:
    const int number;
    std::ostream& out;
};

// The window of one instance's editor, titled with the plug-in's name and the instance's number.
// Windows sit at fixed places, so scripts and screenshots can rely on them: two columns, 600 px
// apart, rows 260 px apart, taken in instance order by the instances that have an editor (an AAX
// stand-in has none); a seventh window would lie below the 1280 x 800 virtual display.
// The title bar is the window manager's: the framework's VST2 hosting places the plug-in's own X
// window at the editor's place inside the top-level window asynchronously, and the plug-in's copy
// of the framework may put it back at the top-level window's origin meanwhile; with the editor at
// that origin both agree.
class EditorWindow final : public juce::DocumentWindow
{
public:
    EditorWindow (const juce::String& title, int slot, juce::AudioProcessorEditor* editor, std::function<void()> onClose)
        : juce::DocumentWindow (title, juce::Colours::darkgrey, juce::DocumentWindow::closeButton),
          closed (std::move (onClose))
    {
        setUsingNativeTitleBar (true);
        setResizable (false, false);
        setContentOwned (editor, true);
        intended = { 40 + 600 * (slot % 2), 40 + 260 * (slot / 2), editor->getWidth(), editor->getHeight() };
        setTopLeftPosition (intended.getPosition());
        setVisible (true);
    }

    void closeButtonPressed() override { closed(); }

    // Where the editor was meant to be on the screen (with the native title bar the window's
    // content starts at the window's place), and its size as the plug-in gave it when the window
    // was made (empty when the plug-in gave none yet: then only the place counts).
    juce::Rectangle<int> intended;

    bool isAsIntended (juce::Rectangle<int> area) const
    {
        return area.getPosition() == intended.getPosition()
            && (intended.getWidth() < 32 || intended.getHeight() < 32
                || (area.getWidth() == intended.getWidth() && area.getHeight() == intended.getHeight()));
    }

    // On a busy machine the window manager may map the window before its size and place are
    // set, and keep it so: they are asked for again.
    void askForIntendedBounds()
    {
        if (intended.getWidth() >= 32 && intended.getHeight() >= 32)
            setContentComponentSize (intended.getWidth(), intended.getHeight());
        setTopLeftPosition (intended.getPosition());
    }

private:
    std::function<void()> closed;
};

// The instances' editors and the script's steps. The session owns the hosted instances, so a
// script can unload them one by one, in any order.
class EditorSession
{
public:
    EditorSession (std::vector<std::unique_ptr<HostedPlugin>>& hosted, std::ostream& output)
        : owned (hosted), out (output)
    {
        windows.resize (owned.size());
        int nextSlot = 0;
        for (size_t i = 0; i < owned.size(); ++i)
        {
            plugins.push_back (owned[i].get());
            printers.push_back (std::make_unique<AutomationPrinter> ((int) i + 1, out));
            slots.push_back (nextSlot);
            if (auto* processor = owned[i]->processor())
            {
                processor->addListener (printers.back().get());
                ++nextSlot;
            }
        }
    }

    ~EditorSession()
    {
        for (size_t i = 0; i < plugins.size(); ++i)
            if (plugins[i] != nullptr && plugins[i]->processor() != nullptr)
                plugins[i]->processor()->removeListener (printers[i].get());
    }

    const std::vector<HostedPlugin*>& hostedPlugins() const { return plugins; }

    void setAudio (RealtimeAudio& a) { audio = &a; }

    // Script thread: runs the steps; returns the exit code.
    int runScript (const std::vector<Step>& steps)
    {
        const auto started = juce::Time::getMillisecondCounterHiRes();
        int number = 0;
        for (const auto& step : steps)
        {
            ++number;
            say (out, "step " + juce::String (number) + " at "
                          + juce::String (juce::roundToInt (juce::Time::getMillisecondCounterHiRes() - started))
                          + " ms: " + step.text);
            if (const auto error = perform (step); error.isNotEmpty())
            {
                say (std::cerr, "veld_host: error: step " + juce::String (number) + " (" + step.text + "): " + error);
                return exitRefused;
            }
        }
        return exitOk;
    }

    // Message thread.
    void open (size_t i)
    {
        if (windows[i] != nullptr || plugins[i] == nullptr || plugins[i]->processor() == nullptr)
            return;

        auto* editor = plugins[i]->processor()->createEditorIfNeeded();
        if (editor == nullptr)
        {
            say (out, "editor " + juce::String ((int) i + 1) + ": the plug-in gives no editor");
            return;
        }
        // The name the plug-in gives the host (the VST2 product string), as a desktop host shows it.
        const auto title = plugins[i]->processor()->getName() + " (" + juce::String ((int) i + 1) + ")";
        // Closed after the button's click has been handled, never inside it.
        windows[i] = std::make_unique<EditorWindow> (title, slots[i], editor, [this, i] {
            juce::MessageManager::callAsync ([this, i] { closeByUser (i); });
        });
        ++opened;
    }

    void close (size_t i) { windows[i].reset(); }
    void closeAll()
    {
        for (size_t i = 0; i < windows.size(); ++i)
            close (i);
    }
    bool anyOpen() const
    {
        return std::any_of (windows.begin(), windows.end(), [] (const auto& w) { return w != nullptr; });
    }

    int timesOpened() const { return opened; }

private:
    void closeByUser (size_t i)
    {
        close (i);
        say (out, "editor " + juce::String ((int) i + 1) + ": closed by its window");
        if (interactive && ! anyOpen())
            juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    juce::AudioProcessorEditor* editorOf (size_t i) const
    {
        return windows[i] != nullptr ? dynamic_cast<juce::AudioProcessorEditor*> (windows[i]->getContentComponent())
                                     : nullptr;
    }

    // Where the plug-in's own window shows, as the X server has it; empty when none shows.
    juce::Rectangle<int> pluginWindowArea (size_t i)
    {
        void* handle = nullptr;
        onMessageThread ([&] {
            if (windows[i] != nullptr)
                if (auto* peer = windows[i]->getPeer())
                    handle = peer->getNativeHandle();
        });
        return desktop::embeddedWindowArea (handle);
    }

    // The editor's area as the screen shows it: the plug-in window's, where there is one.
    juce::Rectangle<int> screenArea (size_t i)
    {
        const auto shown = pluginWindowArea (i);
        return shown.isEmpty() ? editorArea (i) : shown;
    }

    // The editor's area on the screen as the framework has it, once its window is showing.
    juce::Rectangle<int> editorArea (size_t i)
    {
        juce::Rectangle<int> area;
        onMessageThread ([&] {
            if (auto* editor = editorOf (i); editor != nullptr && editor->isShowing())
                area = editor->getScreenBounds();
        });
        return area;
    }

    juce::String openAndReport (size_t i)
    {
        if (plugins[i] == nullptr)
            return "instance " + juce::String ((int) i + 1) + " is unloaded";
        if (plugins[i]->processor() == nullptr)
        {
            say (out, "editor " + juce::String ((int) i + 1) + ": none (the " + plugins[i]->formatName()
                          + " interface has no editor)");
            return {};
        }

        juce::String title;
        onMessageThread ([&] {
            open (i);
            if (windows[i] != nullptr)
                title = windows[i]->getName();
        });
        if (title.isNotEmpty())
            say (out, "editor " + juce::String ((int) i + 1) + ": window \"" + title + "\"");
        // The window manager maps and places the window and the plug-in embeds its own window and
        // sets its size: wait for all of them, until the editor's place and size, and the plug-in
        // window's as the X server has it, stay the same over three looks 150 ms apart (a busy
        // machine may take seconds). A place or size other than the one asked for is asked for
        // again, up to three times: the framework's hosting and the plug-in's copy of the
        // framework size the plug-in window over two X connections, and on a busy machine the
        // last size to arrive can be an early, smaller one. Where the window then is, the X
        // server says: the framework can keep a place the window manager moved it from (by its
        // frame's offset), and the clicks and screenshots must find what is on the screen.
        juce::Rectangle<int> last, lastShown;
        int sameLooks = 0, asked = 0;
        for (int tries = 0; tries < 200; ++tries)
        {
            const auto area = editorArea (i);
            const auto shown = pluginWindowArea (i);
            sameLooks = ! area.isEmpty() && ! shown.isEmpty() && area == last && shown == lastShown ? sameLooks + 1 : 0;
            last = area;
            lastShown = shown;
            bool asIntended = true;
            if (sameLooks == 2)
                onMessageThread ([&] { asIntended = windows[i] == nullptr || windows[i]->isAsIntended (shown); });
            const bool sized = shown.getWidth() == area.getWidth() && shown.getHeight() == area.getHeight();
            if (sameLooks == 2 && ! (asIntended && sized) && asked < 3)
            {
                ++asked;
                sameLooks = 0;
                onMessageThread ([&] {
                    if (windows[i] == nullptr)
                        return;
                    windows[i]->askForIntendedBounds();
                    if (auto* peer = windows[i]->getPeer())
                        desktop::placeEmbeddedWindow (peer->getNativeHandle(), area - windows[i]->getScreenPosition());
                });
            }
            else if (sameLooks == 2)
            {
                say (out, "editor " + juce::String ((int) i + 1) + ": open at " + juce::String (shown.getX()) + ","
                              + juce::String (shown.getY()) + " size " + juce::String (shown.getWidth()) + "x"
                              + juce::String (shown.getHeight()));
                if (! sized)
                    say (out, "editor " + juce::String ((int) i + 1) + ": the plug-in window is "
                                  + juce::String (shown.getWidth()) + "x" + juce::String (shown.getHeight())
                                  + ", its editor " + juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()));
                return {};
            }
            juce::Thread::sleep (area.isEmpty() ? 20 : 150);
        }
        return "the editor window of instance " + juce::String ((int) i + 1) + " did not show";
    }

    juce::String perform (const Step& step)
    {
        const auto index = (size_t) juce::jmax (0, step.instance - 1);
        const auto& n = step.numbers;

        switch (step.kind)
        {
            case Step::Kind::wait:
                juce::Thread::sleep ((int) n[0]);
                return {};

            case Step::Kind::open:
            case Step::Kind::close:
                for (size_t i = 0; i < plugins.size(); ++i)
                {
                    if (step.instance != 0 && i != index)
                        continue;
                    if (step.kind == Step::Kind::open)
                    {
                        if (const auto error = openAndReport (i); error.isNotEmpty())
                            return error;
                    }
                    else
                    {
                        onMessageThread ([&] { close (i); });
                        say (out, "editor " + juce::String ((int) i + 1) + ": closed");
                    }
                }
                return {};

            case Step::Kind::unload:
                for (size_t i = 0; i < plugins.size(); ++i)
                    if ((step.instance == 0 || i == index) && plugins[i] != nullptr)
                        unload (i);
                return {};

            case Step::Kind::cycle:
            {
                // Windows open and close as fast as a user clicking would allow, audio running.
                for (int c = 0; c < (int) n[0]; ++c)
                {
                    onMessageThread ([&] { open (index); });
                    juce::Thread::sleep ((int) n[1]);
                    onMessageThread ([&] { close (index); });
                }
                say (out, "editor " + juce::String ((int) index + 1) + ": opened and closed " + juce::String ((int) n[0])
                              + " times");
                return {};
            }

            case Step::Kind::click:
            case Step::Kind::doubleClick:
            case Step::Kind::drag:
            {
                const auto area = screenArea (index);
                if (area.isEmpty())
                    return "the editor of instance " + juce::String ((int) index + 1) + " is not open";
                const auto at = area.getPosition() + juce::Point<int> ((int) n[0], (int) n[1]);
                if (step.kind == Step::Kind::drag)
                    return desktop::drag (at, { (int) n[2], (int) n[3] });
                return desktop::click (at, step.kind == Step::Kind::doubleClick ? 2 : 1);
            }

            case Step::Kind::param:
                if (plugins[index] == nullptr)
                    return "instance " + juce::String ((int) index + 1) + " is unloaded";
                if ((int) n[0] >= plugins[index]->numParameters())
                    return "the plug-in has no parameter " + juce::String ((int) n[0]);
                if (! audio->queueParameter ((int) index, (int) n[0], (float) n[1]))
                    return "too much automation at once";
                return {};

            case Step::Kind::bypass:
                if (plugins[index] == nullptr)
                    return "instance " + juce::String ((int) index + 1) + " is unloaded";
                plugins[index]->setBypassed (step.flag);
                say (out, "instance " + juce::String ((int) index + 1) + ": bypass " + (step.flag ? "on" : "off"));
                return {};

            case Step::Kind::level:
                if (step.flag)
                    audio->setSilent();
                else
                    audio->setLevel (n[0]);
                return {};

            case Step::Kind::wave:
                audio->setSquareWave (step.flag);
                return {};

            case Step::Kind::shot:
            case Step::Kind::snap:
            {
                juce::Rectangle<int> area;
                if (step.kind == Step::Kind::snap)
                {
                    // The window's content is the editor, where the screen shows it; with the
                    // window manager's title bar and border.
                    area = screenArea (index);
                    onMessageThread ([&] {
                        if (windows[index] == nullptr)
                            area = {};
                        else if (auto* peer = windows[index]->getPeer())
                            if (const auto frame = peer->getFrameSizeIfPresent())
                                area = frame->addedTo (area);
                    });
                    if (area.isEmpty())
                        return "the editor of instance " + juce::String ((int) index + 1) + " is not open";
                }
                if (const auto error = desktop::screenshot (step.file, area); error.isNotEmpty())
                    return error;
                say (out, "screenshot: " + step.file.getFullPathName());
                return {};
            }

            case Step::Kind::params:
                for (size_t i = 0; i < plugins.size(); ++i)
                    for (int p = 0; plugins[i] != nullptr && p < plugins[i]->numParameters(); ++p)
                    {
                        const auto view = plugins[i]->parameter (p);
                        say (out, "instance " + juce::String ((int) i + 1) + " parameter " + juce::String (p) + ": \""
                                      + view.name + "\" value " + valueText (view.value) + " text \"" + view.text + "\"");
                    }
                return {};
        }
        return {};
    }

    // Script thread: the instance's editor closes, its audio stops, then it is destroyed on the
    // message thread (a VST2 file is unloaded with its last instance, an AAX stand-in file with
    // its instance).
    void unload (size_t i)
    {
        onMessageThread ([&] {
            close (i);
            if (auto* processor = plugins[i]->processor())
                processor->removeListener (printers[i].get());
        });
        audio->remove ((int) i);
        const auto name = plugins[i]->formatName();
        onMessageThread ([&] {
            plugins[i] = nullptr;
            owned[i].reset();
        });
        say (out, "instance " + juce::String ((int) i + 1) + ": unloaded (" + name + ")");
    }

public:
    bool interactive = false;

private:
    std::vector<std::unique_ptr<HostedPlugin>>& owned;
    std::vector<HostedPlugin*> plugins; // null once unloaded
    std::vector<int> slots;             // the window place of each instance with an editor
    std::ostream& out;
    std::vector<std::unique_ptr<AutomationPrinter>> printers;
    std::vector<std::unique_ptr<EditorWindow>> windows;
    RealtimeAudio* audio = nullptr;
    int opened = 0;
};

// A script on its own thread, so the message thread stays free for the windows.
class ScriptThread final : public juce::Thread
{
public:
    ScriptThread (EditorSession& s, const std::vector<Step>& st) : juce::Thread ("veld_host script"), session (s), steps (st) {}

    void run() override
    {
        result = session.runScript (steps);
        onMessageThread ([this] { session.closeAll(); });
        juce::MessageManager::getInstance()->stopDispatchLoop();
    }

    std::atomic<int> result { exitOk };

private:
    EditorSession& session;
    const std::vector<Step>& steps;
};

bool loadWav (const juce::File& file, juce::AudioBuffer<float>& buffer, double& rate)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));
    if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples <= 0
        || reader->lengthInSamples > (juce::int64) 3600 * 384000)
        return false;
    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);
    rate = reader->sampleRate;
    return true;
}
} // namespace

int runEditor (const Options& o, std::unique_ptr<HostedPlugin>& first, std::ostream& out)
{
    if (first->processor() == nullptr)
    {
        std::cerr << "veld_host: error: the " << first->formatName() << " interface has no editor\n";
        return exitRefused;
    }

    const int instances = o.instances + (int) o.also.size();
    std::vector<Step> steps;
    if (const auto error = parseScript (o.script, instances, steps); error.isNotEmpty())
    {
        std::cerr << "veld_host: error: " << error << "\n";
        return exitUsage;
    }

    if (const auto error = desktop::checkDisplay(); error.isNotEmpty())
    {
        std::cerr << "veld_host: error: " << error << "\n";
        return exitRefused;
    }

    // Every instance, owned here from now on: the first, further instances of the same file set
    // up like it, and instances of other files.
    std::vector<std::unique_ptr<HostedPlugin>> plugins;
    plugins.push_back (std::move (first));
    for (int i = 1; i < o.instances; ++i)
    {
        juce::String error;
        auto plugin = openPlugin (o.plugin, error);
        if (plugin == nullptr || (error = applySetup (o, *plugin)).isNotEmpty())
        {
            std::cerr << "veld_host: error: instance " << i + 1 << ": " << error << "\n";
            return exitRefused;
        }
        plugins.push_back (std::move (plugin));
    }

    // Instances of other plug-in files in the same process (as a host loads several plug-ins),
    // with the first file's channel configuration and bypass; its state and parameters are its
    // own. An AAX stand-in plays without a window.
    for (const auto& other : o.also)
    {
        juce::String error;
        auto plugin = openPlugin (other, error);
        if (plugin != nullptr && o.inputs >= 0 && ! plugin->setLayout (o.inputs, o.outputs))
            error = "it refuses " + juce::String (o.inputs) + " inputs and " + juce::String (o.outputs) + " outputs";
        if (plugin == nullptr || error.isNotEmpty())
        {
            std::cerr << "veld_host: error: " << other.getFullPathName() << ": " << error << "\n";
            return exitRefused;
        }
        plugin->setBypassed (o.bypass);
        out << "also: instance " << plugins.size() + 1 << " of " << other.getFullPathName() << " ("
            << plugin->formatName() << ")\n";
        plugins.push_back (std::move (plugin));
    }

    double rate = o.sampleRate;
    juce::AudioBuffer<float> file;
    if (o.wavIn != juce::File() && ! loadWav (o.wavIn, file, rate))
    {
        std::cerr << "veld_host: error: cannot read the WAV file " << o.wavIn.getFullPathName() << "\n";
        return exitRefused;
    }

    out << "instances: " << instances << "\n";
    out << "audio: " << rate << " Hz in blocks of " << o.blockSize << ", "
        << (file.getNumSamples() > 0 ? "WAV file " + o.wavIn.getFullPathName() + " looped"
                                     : "tone " + juce::String (o.toneHz) + " Hz at " + juce::String (o.toneDb) + " dBFS ("
                                           + (o.squareWave ? "square" : "sine") + ")")
        << "\n";
    if (! o.instanceRates.empty() && file.getNumSamples() == 0)
    {
        out << "instance rates:";
        for (int i = 0; i < instances; ++i)
            out << " " << o.instanceRates[(size_t) juce::jmin (i, (int) o.instanceRates.size() - 1)];
        out << " Hz, blocks of the same duration\n";
    }
#if defined(__SANITIZE_ADDRESS__)
    out << "sanitizers: address\n";
#endif
    out.flush();

    int result = exitOk;
    int opened = 0;
    {
        EditorSession session (plugins, out);
        // A WAV file plays at its own rate in every instance.
        auto rates = o.instanceRates.empty() || file.getNumSamples() > 0 ? std::vector<double> { rate } : o.instanceRates;
        RealtimeAudio audio (session.hostedPlugins(), rates, o.blockSize, o.toneHz, o.toneDb, o.squareWave, std::move (file));
        session.setAudio (audio);
        audio.start();

        if (steps.empty())
        {
            session.interactive = true;
            for (size_t i = 0; i < plugins.size(); ++i)
                session.open (i);
            say (out, "editors open; close their windows to finish");
            juce::MessageManager::getInstance()->runDispatchLoop();
        }
        else
        {
            ScriptThread script (session, steps);
            script.startThread();
            juce::MessageManager::getInstance()->runDispatchLoop();
            script.stopThread (-1);
            result = script.result;
        }

        session.closeAll();
        audio.stop();
        opened = session.timesOpened();

        const auto figures = audio.figures();
        say (out, "editor windows opened: " + juce::String (opened));
        say (out, "X errors carried on: " + juce::String (desktop::xErrors()));
        say (out, "audio blocks: " + juce::String (figures.blocks) + " per instance, late "
                      + juce::String (figures.late) + ", longest block " + juce::String (figures.longestBlockMs, 2)
                      + " ms of " + juce::String (1000.0 * o.blockSize / rate, 2) + " ms");
    }

    if (o.saveState != juce::File() && plugins[0] == nullptr)
    {
        std::cerr << "veld_host: error: instance 1 was unloaded: no state to save\n";
        return exitRefused;
    }
    if (plugins[0] != nullptr)
        if (const auto error = saveState (o, *plugins[0]); error.isNotEmpty())
        {
            std::cerr << "veld_host: error: " << error << "\n";
            return exitRefused;
        }
    return result;
}
} // namespace veld::host
