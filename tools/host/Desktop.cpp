#include "Desktop.h"

#include <atomic>
#include <cstdio>

#include <dlfcn.h>

// Types only: Xlib itself is reached through dlsym, like the framework does.
#include <X11/Xlib.h>

namespace veld::host::desktop
{
namespace
{
std::atomic<int> errorCount { 0 };

int reportXError (Display*, XErrorEvent* event)
{
    ++errorCount;
    std::fprintf (stderr, "veld_host: X error %d on request %d (resource 0x%lx), carried on\n", (int) event->error_code,
                  (int) event->request_code, (unsigned long) event->resourceid);
    return 0;
}

juce::String run (const juce::StringArray& command, juce::String* output = nullptr)
{
    juce::ChildProcess process;
    if (! process.start (command))
        return "cannot run " + command[0] + " (is it installed?)";

    const auto text = process.readAllProcessOutput();
    if (! process.waitForProcessToFinish (30000))
    {
        process.kill();
        return command[0] + " did not finish";
    }
    if (output != nullptr)
        *output = text;
    if (const auto code = process.getExitCode(); code != 0)
        return command.joinIntoString (" ") + " failed (exit " + juce::String (code) + "): " + text.trim();
    return {};
}

juce::String at (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }
} // namespace

void prepareXlib()
{
    // Never closed: the process keeps Xlib, as a desktop host linking it does.
    static void* const xlib = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    if (xlib == nullptr)
        return;

    if (auto* initThreads = reinterpret_cast<decltype (&XInitThreads)> (dlsym (xlib, "XInitThreads")))
        initThreads();
    if (auto* setErrorHandler = reinterpret_cast<decltype (&XSetErrorHandler)> (dlsym (xlib, "XSetErrorHandler")))
        setErrorHandler (reportXError);
}

int xErrors() { return errorCount; }

juce::String checkDisplay()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return "no X display (DISPLAY is not set); run it under scripts/with-display.sh";

    // Without a window manager the framework's window code dies on an X error when a window opens.
    juce::String answer;
    if (const auto error = run ({ "xprop", "-root", "_NET_SUPPORTING_WM_CHECK" }, &answer); error.isNotEmpty())
        return "cannot ask the X display about its window manager: " + error;
    if (! answer.contains ("window id"))
        return "no window manager runs on display " + juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})
             + "; start one (openbox) or use scripts/with-display.sh";
    return {};
}

juce::String click (juce::Point<int> screen, int clicks)
{
    return run (juce::StringArray::fromTokens ("xdotool mousemove " + at (screen) + " click --repeat "
                                                   + juce::String (clicks) + " --delay 80 1",
                                               false));
}

juce::String drag (juce::Point<int> screen, juce::Point<int> by)
{
    // In a few moves, as a hand would; each move is its own motion event.
    juce::String command = "xdotool mousemove " + at (screen) + " mousedown 1 sleep 0.05";
    constexpr int moves = 5;
    for (int i = 1; i <= moves; ++i)
        command << " mousemove " << at (screen + by * i / moves) << " sleep 0.03";
    command << " mouseup 1";
    return run (juce::StringArray::fromTokens (command, false));
}

juce::String screenshot (const juce::File& file, juce::Rectangle<int> area)
{
    file.getParentDirectory().createDirectory();
    const auto temporary = file.getSiblingFile (file.getFileNameWithoutExtension() + ".part.png");
    juce::StringArray command { "import", "-window", "root" };
    if (! area.isEmpty())
        command.addArray ({ "-crop", juce::String (area.getWidth()) + "x" + juce::String (area.getHeight()) + "+"
                                         + juce::String (area.getX()) + "+" + juce::String (area.getY()),
                            "+repage" });
    command.add ("png:" + temporary.getFullPathName());
    if (const auto error = run (command); error.isNotEmpty())
        return error;
    if (! temporary.moveFileTo (file))
        return "cannot write " + file.getFullPathName();
    return {};
}
} // namespace veld::host::desktop
