#include "platform/DocumentOpener.h"

#if ! JUCE_WINDOWS
#include <csignal>
#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;
#endif

namespace veld::platform
{
bool namesExistingFileOrFolder (const juce::String& path)
{
#if JUCE_WINDOWS
    return juce::File::isAbsolutePath (path) && juce::File (path).exists();
#else
    // JUCE would also take "~/..." as absolute and expand it; only a real absolute path counts.
    return path.startsWithChar ('/') && juce::File (path).exists();
#endif
}

#if JUCE_WINDOWS
bool openDocument (const juce::String& path)
{
    // The shell's ShellExecuteEx takes the path as one string and opens it with its verb.
    return namesExistingFileOrFolder (path) && juce::Process::openDocument (path, {});
}
#else
namespace
{
#if JUCE_MAC
constexpr const char* openerProgram = "open";
#else
constexpr const char* openerProgram = "xdg-open";
#endif

// Waits for the opener off the message thread (it may live as long as the document's viewer),
// so it never stays behind as a zombie.
void reapWhenDone (pid_t child)
{
    try
    {
        std::thread ([child] {
            while (waitpid (child, nullptr, 0) < 0 && errno == EINTR) {}
        }).detach();
    }
    catch (...)
    {
        // No thread to spare: collect it now if it is already gone, else leave it to init.
        waitpid (child, nullptr, WNOHANG);
    }
}

// Spawn settings: stdin from /dev/null, the host's other descriptors closed, a clean signal
// mask and default SIGPIPE, and a session of its own so the viewer outlives the host.
struct SpawnSetup
{
    SpawnSetup()
    {
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
        posix_spawn_file_actions_addclosefrom_np (&actions, STDERR_FILENO + 1);
#endif
        posix_spawnattr_init (&attributes);
        sigset_t noSignals, defaults;
        sigemptyset (&noSignals);
        sigemptyset (&defaults);
        sigaddset (&defaults, SIGPIPE);
        posix_spawnattr_setsigmask (&attributes, &noSignals);
        posix_spawnattr_setsigdefault (&attributes, &defaults);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef POSIX_SPAWN_SETSID
        flags |= POSIX_SPAWN_SETSID;
#endif
        posix_spawnattr_setflags (&attributes, flags);
    }

    ~SpawnSetup()
    {
        posix_spawnattr_destroy (&attributes);
        posix_spawn_file_actions_destroy (&actions);
    }

    SpawnSetup (const SpawnSetup&) = delete;
    SpawnSetup& operator= (const SpawnSetup&) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};
} // namespace

bool openDocument (const juce::String& path)
{
    if (! namesExistingFileOrFolder (path))
        return false;

    std::string program (openerProgram);
    std::string document (path.toStdString());
    char* const arguments[] = { program.data(), document.data(), nullptr };

    SpawnSetup setup;
    pid_t child = 0;
    if (posix_spawnp (&child, openerProgram, &setup.actions, &setup.attributes, arguments, environ) != 0)
        return false;

    reapWhenDone (child);
    return true;
}
#endif
} // namespace veld::platform
