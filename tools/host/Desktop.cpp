/*
 * Drives the X display for the host's editor command. It checks that a display and a window
 * manager exist, sends clicks and drags through the xdotool program, reads screenshots straight
 * from the X server, and finds or moves the plug-in's embedded child window. Xlib is opened with
 * dlopen, and the functions used are looked up once with dlsym in xlib(). prepareXlib turns on
 * Xlib threading and installs an error handler that counts and prints X errors instead of ending
 * the process, so it belongs before any other Xlib use. Each screen call opens its own display
 * connection and closes it before returning.
 */
#include "Desktop.h"

#include <atomic>
#include <cstdio>
#include <type_traits>

#include <dlfcn.h>

// Types only: Xlib itself is reached through dlsym, like the framework does.
#include <X11/Xlib.h>

namespace veld::host::desktop
{
namespace
{
// Atomic because the handler runs on whichever thread made the failing Xlib call; xErrors() reads
// it.
std::atomic<int> errorCount { 0 };

int reportXError (Display*, XErrorEvent* event)
{
    ++errorCount;
    std::fprintf (stderr, "veld_host: X error %d on request %d (resource 0x%lx), carried on\n", (int) event->error_code,
                  (int) event->request_code, (unsigned long) event->resourceid);
    // Returning here lets the process carry on; Xlib's default handler would exit.
    return 0;
}

// Runs a program and waits at most 30 s for it. All of its output is read before the wait. output
// is filled only when the program finished in time, even if it then fails. The result is an error
// text, or empty on success.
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

// The Xlib calls made here, looked up once in the library prepareXlib loaded.
struct Xlib
{
    decltype (&XOpenDisplay) openDisplay = nullptr;
    decltype (&XCloseDisplay) closeDisplay = nullptr;
    decltype (&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype (&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype (&XGetImage) getImage = nullptr;
    decltype (&XQueryTree) queryTree = nullptr;
    decltype (&XTranslateCoordinates) translateCoordinates = nullptr;
    decltype (&XFree) free = nullptr;
    decltype (&XMoveResizeWindow) moveResizeWindow = nullptr;
    decltype (&XFlush) flush = nullptr;

    // All ten functions must be found; if any is missing, screenshot reports that Xlib is not
    // installed, and the window helpers do nothing.
    bool usable() const
    {
        return openDisplay != nullptr && closeDisplay != nullptr && defaultRootWindow != nullptr
            && getWindowAttributes != nullptr && getImage != nullptr && queryTree != nullptr
            && translateCoordinates != nullptr && free != nullptr && moveResizeWindow != nullptr && flush != nullptr;
    }
};

void* xlibLibrary()
{
    // Never closed: the process keeps Xlib, as a desktop host linking it does.
    static void* const library = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    return library;
}

const Xlib& xlib()
{
    // Filled once. When libX11 cannot be opened, every pointer stays null and usable() is false.
    static const Xlib symbols = [] {
        Xlib s;
        if (auto* library = xlibLibrary())
        {
            const auto find = [library] (auto& function, const char* name) {
                // Casts the dlsym result to the exact pointer type of the member it fills.
                function = reinterpret_cast<std::remove_reference_t<decltype (function)>> (dlsym (library, name));
            };
            find (s.openDisplay, "XOpenDisplay");
            find (s.closeDisplay, "XCloseDisplay");
            find (s.defaultRootWindow, "XDefaultRootWindow");
            find (s.getWindowAttributes, "XGetWindowAttributes");
            find (s.getImage, "XGetImage");
            find (s.queryTree, "XQueryTree");
            find (s.translateCoordinates, "XTranslateCoordinates");
            find (s.free, "XFree");
            find (s.moveResizeWindow, "XMoveResizeWindow");
            find (s.flush, "XFlush");
        }
        return s;
    }();
    return symbols;
}

// Formats a point as "x y", the form xdotool takes for its arguments.
juce::String at (juce::Point<int> p) { return juce::String (p.x) + " " + juce::String (p.y); }
} // namespace

void prepareXlib()
{
    auto* const xlib = xlibLibrary();
    if (xlib == nullptr)
        return;

    // Each setup call runs only if its symbol is found; a missing library leaves Xlib as it is.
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
    // A running EWMH window manager sets _NET_SUPPORTING_WM_CHECK on the root window, and xprop
    // then prints "window id".
    if (const auto error = run ({ "xprop", "-root", "_NET_SUPPORTING_WM_CHECK" }, &answer); error.isNotEmpty())
        return "cannot ask the X display about its window manager: " + error;
    if (! answer.contains ("window id"))
        return "no window manager runs on display " + juce::SystemStats::getEnvironmentVariable ("DISPLAY", {})
             + "; start one (openbox) or use scripts/with-display.sh";
    return {};
}

juce::String click (juce::Point<int> screen, int clicks)
{
    // fromTokens splits on spaces; for example, click ({100, 200}, 2) runs "xdotool mousemove 100
    // 200 click --repeat 2 --delay 80 1", two left clicks 80 ms apart.
    return run (juce::StringArray::fromTokens ("xdotool mousemove " + at (screen) + " click --repeat "
                                                   + juce::String (clicks) + " --delay 80 1",
                                               false));
}

juce::String drag (juce::Point<int> screen, juce::Point<int> by)
{
    // In a few moves, as a hand would; each move is its own motion event.
    juce::String command = "xdotool mousemove " + at (screen) + " mousedown 1 sleep 0.05";
    constexpr int moves = 5;
    // Intermediate points use integer division; for example, by = (50, 0) moves to offsets 10, 20,
    // 30, 40 and 50.
    for (int i = 1; i <= moves; ++i)
        command << " mousemove " << at (screen + by * i / moves) << " sleep 0.03";
    command << " mouseup 1";
    return run (juce::StringArray::fromTokens (command, false));
}

juce::String screenshot (const juce::File& file, juce::Rectangle<int> area)
{
    // Read off the X server in this process, at the moment the step runs: a screenshot program
    // started for it took a second and more on a busy machine, and its picture came from
    // somewhere within that second.
    const auto& x = xlib();
    if (! x.usable())
        return "cannot read the screen: Xlib is not installed";
    auto* display = x.openDisplay (nullptr);
    if (display == nullptr)
        return "cannot open the X display";

    const auto root = x.defaultRootWindow (display);
    XWindowAttributes screen {};
    x.getWindowAttributes (display, root, &screen);
    // An empty area means the whole screen. Any area is then clipped to the screen, so an area
    // wholly off it ends up empty.
    if (area.isEmpty())
        area = { 0, 0, screen.width, screen.height };
    area = area.getIntersection ({ 0, 0, screen.width, screen.height });

    juce::String error;
    if (area.isEmpty())
        error = "the area lies off the screen";
    else if (auto* image = x.getImage (display, root, area.getX(), area.getY(), (unsigned) area.getWidth(),
                                       (unsigned) area.getHeight(), AllPlanes, ZPixmap))
    {
        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        // A colour channel of a pixel, by the image's mask for it: where it starts and how wide it is.
        struct Channel
        {
            int shift = 0;
            unsigned long top = 0;

            explicit Channel (unsigned long mask)
            {
                // shift counts the mask's trailing zero bits; for example, mask 0xff00 gives shift
                // 8 and top 0xff.
                while (mask != 0 && ((mask >> shift) & 1u) == 0)
                    ++shift;
                top = mask >> shift;
            }

            juce::uint8 of (unsigned long pixel) const
            {
                // Scales a channel to 0..255: with a 5-bit channel (top 31), 31 gives 255 and 16
                // gives 131. A zero mask gives 0.
                return top == 0 ? 0 : (juce::uint8) (((pixel >> shift) & top) * 255u / top);
            }
        };
        const Channel red (image->red_mask), green (image->green_mask), blue (image->blue_mask);
        {
            // Scoped so the bitmap data is released before the picture is written out.
            const juce::Image::BitmapData pixels (picture, juce::Image::BitmapData::writeOnly);
            for (int py = 0; py < area.getHeight(); ++py)
                for (int px = 0; px < area.getWidth(); ++px)
                {
                    const auto pixel = image->f.get_pixel (image, px, py);
                    pixels.setPixelColour (px, py, juce::Colour (red.of (pixel), green.of (pixel), blue.of (pixel)));
                }
        }
        // The XImage is freed through its own destroy function once every pixel is copied.
        image->f.destroy_image (image);

        file.getParentDirectory().createDirectory();
        // Written to a sibling such as shot.part.png and then moved over the target, so the target
        // only ever receives a complete PNG.
        const auto temporary = file.getSiblingFile (file.getFileNameWithoutExtension() + ".part.png");
        temporary.deleteFile();
        bool written = false;
        if (auto stream = temporary.createOutputStream())
            written = juce::PNGImageFormat().writeImageToStream (picture, *stream);
        if (! written || ! temporary.moveFileTo (file))
            error = "cannot write " + file.getFullPathName();
    }
    else
        error = "cannot read the screen";

    // Reached on every path after the display opened, including errors.
    x.closeDisplay (display);
    return error;
}

namespace
{
// The first child window of `hostWindow` showing (the plug-in's own), with its place on the
// screen; 0 when there is none.
Window shownChild (const Xlib& x, Display* display, Window hostWindow, juce::Rectangle<int>& area)
{
    Window found = 0, rootWindow = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // A zero result means the tree could not be read; no child list needs freeing then.
    if (x.queryTree (display, hostWindow, &rootWindow, &parent, &children, &count) == 0)
        return 0;
    for (unsigned int c = 0; c < count && found == 0; ++c)
    {
        XWindowAttributes attributes {};
        int atX = 0, atY = 0;
        Window child = 0;
        // A child counts only if its attributes are read, it is viewable and its origin translates
        // to root coordinates; the first such child ends the loop.
        if (x.getWindowAttributes (display, children[c], &attributes) != 0 && attributes.map_state == IsViewable
            && x.translateCoordinates (display, children[c], rootWindow, 0, 0, &atX, &atY, &child) != 0)
        {
            found = children[c];
            // The origin is translated into the root window, so the area is in screen coordinates.
            area = { atX, atY, attributes.width, attributes.height };
        }
    }
    // Xlib allocates the child list, so it is released with XFree.
    if (children != nullptr)
        x.free (children);
    return found;
}

// Native window handles arrive as void*; the integer value of the pointer is the X window id.
Window asWindow (void* handle) { return (Window) (juce::pointer_sized_uint) handle; }
} // namespace

juce::Rectangle<int> embeddedWindowArea (void* hostWindow)
{
    const auto& x = xlib();
    juce::Rectangle<int> area;
    if (! x.usable() || hostWindow == nullptr)
        return area;
    // Uses a connection of its own and returns an empty area when the display cannot be opened or
    // no child is shown.
    if (auto* display = x.openDisplay (nullptr))
    {
        shownChild (x, display, asWindow (hostWindow), area);
        x.closeDisplay (display);
    }
    return area;
}

void placeEmbeddedWindow (void* hostWindow, juce::Rectangle<int> withinHost)
{
    const auto& x = xlib();
    if (! x.usable() || hostWindow == nullptr || withinHost.isEmpty())
        return;
    if (auto* display = x.openDisplay (nullptr))
    {
        juce::Rectangle<int> ignored;
        if (const auto child = shownChild (x, display, asWindow (hostWindow), ignored); child != 0)
        {
            // The child is moved within its parent, so withinHost is in the host window's
            // coordinates, not the screen's.
            x.moveResizeWindow (display, child, withinHost.getX(), withinHost.getY(), (unsigned) withinHost.getWidth(),
                                (unsigned) withinHost.getHeight());
            // Flushed so the request reaches the server before the connection closes.
            x.flush (display);
        }
        x.closeDisplay (display);
    }
}

} // namespace veld::host::desktop
