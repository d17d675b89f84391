#include "platform/WindowsRegistry.h"

#include "platform/SettingsFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veld::platform
{
namespace
{
struct Location
{
    std::string folder;    // absolute, the key file's folder
    std::string keyName;   // the key file's name in it
    std::string valueName;

    std::string keyFile() const { return folder + "/" + keyName; }
    std::string lockFile() const { return folder + "/." + keyName + ".lock"; }
};

std::optional<std::string> configFolder()
{
    const auto absolute = [] (const char* s) { return s != nullptr && s[0] == '/'; };
    if (const char* xdg = std::getenv ("XDG_CONFIG_HOME"); absolute (xdg))
        return std::string (xdg);
    if (const char* home = std::getenv ("HOME"); absolute (home))
        return std::string (home) + "/.config";
    return std::nullopt;
}

// A key name becomes a path component, so it must stay one.
bool isSafeKeyName (const std::string& name)
{
    return ! name.empty() && name != "." && name != ".." && name.find ('/') == std::string::npos;
}

// keyParts: the path's parts from the root to the key's own name, without a value name.
std::optional<Location> locateKey (const juce::StringArray& parts, int keyParts)
{
    if (keyParts < 3 || parts[0] != "HKEY_CURRENT_USER" || parts[1] != "Software")
        return std::nullopt;

    auto folder = configFolder();
    if (! folder)
        return std::nullopt;

    Location loc;
    loc.folder = *folder;
    for (int i = 2; i < keyParts; ++i)
    {
        const std::string name = parts[i].toStdString();
        if (! isSafeKeyName (name))
            return std::nullopt;
        if (i < keyParts - 1)
            loc.folder += "/" + name;
        else
            loc.keyName = name;
    }
    return loc;
}

juce::StringArray splitPath (const juce::String& path)
{
    // juce::String ends at its first NUL, so no part can hold one.
    juce::StringArray parts;
    parts.addTokens (path, "\\", {});
    return parts;
}

// A value path: the key's parts, then the value name.
std::optional<Location> locate (const juce::String& path)
{
    const auto parts = splitPath (path);
    auto loc = locateKey (parts, parts.size() - 1);
    if (! loc)
        return std::nullopt;
    loc->valueName = parts[parts.size() - 1].toStdString();
    if (loc->valueName.empty())
        return std::nullopt;
    return loc;
}

std::optional<Location> locateKeyPath (const juce::String& keyPath)
{
    const auto parts = splitPath (keyPath);
    return locateKey (parts, parts.size());
}

bool isValueName (const juce::String& name)
{
    return name.isNotEmpty() && ! name.containsChar ('\\');
}

void report (const Location& loc, const char* why)
{
    std::fprintf (stderr, "Veld settings: %s not saved: %s\n", loc.keyFile().c_str(), why);
}

enum class FileState { present, missing, unreadable };

// Reads the whole key file. Opened without blocking and checked before anything is read, so a
// FIFO or a device at the key path never hangs the caller; at most maximumKeyFileBytes + 1
// bytes are read, whatever the file claims or grows to.
FileState readKeyFile (const std::string& file, std::string& text)
{
    text.clear();
    const int fd = ::open (file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? FileState::missing : FileState::unreadable;

    constexpr size_t limit = WindowsRegistry::maximumKeyFileBytes;
    FileState state = FileState::unreadable;
    struct stat info {};
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode) && info.st_size >= 0 && (size_t) info.st_size <= limit)
    {
        state = FileState::present;
        char buffer[4096];
        for (;;)
        {
            const ssize_t n = ::read (fd, buffer, sizeof buffer);
            if (n > 0)
            {
                text.append (buffer, static_cast<size_t> (n));
                if (text.size() > limit)
                {
                    state = FileState::unreadable;
                    break;
                }
            }
            else if (n == 0)
                break;
            else if (errno != EINTR)
            {
                state = FileState::unreadable;
                break;
            }
        }
    }
    ::close (fd);
    if (state != FileState::present)
        text.clear();
    return state;
}

bool writeAll (int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write (fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t> (n);
    }
    return true;
}

bool makeFolders (const std::string& folder)
{
    for (size_t slash = folder.find ('/', 1);; slash = folder.find ('/', slash + 1))
    {
        const std::string prefix = folder.substr (0, slash);
        if (::mkdir (prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
        {
            struct stat info {};
            return ::stat (folder.c_str(), &info) == 0 && S_ISDIR (info.st_mode);
        }
    }
}

// Holds an exclusive flock on the key's lock file for its lifetime. The lock file is opened
// without following a symlink (one left at the lock path must not create a file elsewhere) and
// must be a regular file. Another holder is waited for lockWaitMilliseconds at most, polling.
class KeyLock
{
public:
    explicit KeyLock (const Location& loc)
        : fd (::open (loc.lockFile().c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600))
    {
        struct stat info {};
        if (fd < 0 || ::fstat (fd, &info) != 0 || ! S_ISREG (info.st_mode))
        {
            problem = "its lock file cannot be opened as a regular file";
            return;
        }

        using Clock = std::chrono::steady_clock;
        const auto deadline = Clock::now() + std::chrono::milliseconds (WindowsRegistry::lockWaitMilliseconds);
        for (;;)
        {
            if (::flock (fd, LOCK_EX | LOCK_NB) == 0)
            {
                locked = true;
                return;
            }
            if (errno == EINTR)
                continue;
            if (errno != EWOULDBLOCK)
            {
                problem = "its lock file cannot be locked";
                return;
            }
            if (Clock::now() >= deadline)
            {
                problem = "another process held its lock for too long";
                return;
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    }

    ~KeyLock()
    {
        if (fd >= 0)
            ::close (fd); // releases the lock
    }

    KeyLock (const KeyLock&) = delete;
    KeyLock& operator= (const KeyLock&) = delete;

    bool isLocked() const { return locked; }
    const char* whyNot() const { return problem; }

private:
    int fd;
    bool locked = false;
    const char* problem = "";
};

// Temporary file in the same folder, flushed to disk, then renamed over the key file, so a
// reader sees either the old file or the new one, never a part.
bool replaceFile (const Location& loc, const std::string& text)
{
    std::string temp = loc.folder + "/." + loc.keyName + ".XXXXXX";
    const int fd = ::mkostemp (temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;

    bool ok = writeAll (fd, text) && ::fsync (fd) == 0;
    ok = (::close (fd) == 0) && ok;
    ok = ok && ::rename (temp.c_str(), loc.keyFile().c_str()) == 0;
    if (! ok)
    {
        ::unlink (temp.c_str());
        return false;
    }

    // Make the rename itself durable; the new file is in place either way.
    if (const int dir = ::open (loc.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0)
    {
        ::fsync (dir);
        ::close (dir);
    }
    return true;
}
} // namespace

juce::String WindowsRegistry::getValue (const juce::String& path, const juce::String& defaultText)
{
    const auto loc = locate (path);
    if (! loc)
        return defaultText;

    std::string text;
    if (readKeyFile (loc->keyFile(), text) != FileState::present)
        return defaultText;

    const auto entries = settings_file::parse (text);
    const auto* value = settings_file::find (entries, loc->valueName);
    if (value == nullptr)
        return defaultText;
    return juce::String::fromUTF8 (value->data(), static_cast<int> (value->size()));
}

bool WindowsRegistry::setValue (const juce::String& path, const juce::String& text)
{
    const auto parts = splitPath (path);
    if (parts.isEmpty())
        return false;

    const auto keyPath = parts.joinIntoString ("\\", 0, parts.size() - 1);
    return setValues (keyPath, { { parts[parts.size() - 1], text } });
}

const juce::String* WindowsRegistry::KeyValues::find (const juce::String& name) const
{
    for (const auto& [valueName, text] : values)
        if (valueName == name)
            return &text;
    return nullptr;
}

WindowsRegistry::KeyValues WindowsRegistry::getValues (const juce::String& keyPath)
{
    KeyValues key;
    const auto loc = locateKeyPath (keyPath);
    if (! loc)
    {
        key.state = KeyValues::State::unreadable;
        return key;
    }

    std::string text;
    switch (readKeyFile (loc->keyFile(), text))
    {
        case FileState::missing: key.state = KeyValues::State::missing; return key;
        case FileState::unreadable: key.state = KeyValues::State::unreadable; return key;
        case FileState::present: key.state = KeyValues::State::present; break;
    }

    for (const auto& e : settings_file::parse (text))
        key.values.emplace_back (juce::String::fromUTF8 (e.name.data(), static_cast<int> (e.name.size())),
                                 juce::String::fromUTF8 (e.value.data(), static_cast<int> (e.value.size())));
    return key;
}

bool WindowsRegistry::setValues (const juce::String& keyPath, const std::vector<ValueWrite>& writes)
{
    const auto loc = locateKeyPath (keyPath);
    if (! loc)
        return false;
    for (const auto& w : writes)
        if (! isValueName (w.name))
            return false;

    if (! makeFolders (loc->folder))
    {
        report (*loc, "its folder cannot be made");
        return false;
    }

    // Read-modify-write under the key's lock, so values written by other processes meanwhile
    // are kept.
    const KeyLock lock (*loc);
    if (! lock.isLocked())
    {
        report (*loc, lock.whyNot());
        return false;
    }

    std::string before;
    if (readKeyFile (loc->keyFile(), before) == FileState::unreadable)
    {
        // Replacing it would lose whatever the user has in it.
        report (*loc, "the file there cannot be read (not a regular file, no permission, or too large)");
        return false;
    }

    auto entries = settings_file::parse (before);
    bool changed = false;
    for (const auto& w : writes)
    {
        const std::string name = w.name.toStdString();
        const std::string text = w.text.toStdString();
        const auto* stored = settings_file::find (entries, name);
        if (stored != nullptr && (w.onlyWhenMissing || *stored == text))
            continue;
        settings_file::set (entries, name, text);
        changed = true;
    }

    if (! changed)
        return true;

    const auto after = settings_file::format (entries);
    if (after.size() > maximumKeyFileBytes)
    {
        report (*loc, "the values would make the file too large");
        return false;
    }
    if (! replaceFile (*loc, after))
    {
        report (*loc, "the new file cannot be written");
        return false;
    }
    return true;
}
} // namespace veld::platform
