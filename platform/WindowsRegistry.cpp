#include "platform/WindowsRegistry.h"

#include "platform/SettingsFile.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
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

std::optional<Location> locate (const juce::String& path)
{
    // juce::String ends at its first NUL, so no part can hold one.
    juce::StringArray parts;
    parts.addTokens (path, "\\", {});
    if (parts.size() < 4 || parts[0] != "HKEY_CURRENT_USER" || parts[1] != "Software")
        return std::nullopt;

    auto folder = configFolder();
    if (! folder)
        return std::nullopt;

    Location loc;
    loc.folder = *folder;
    for (int i = 2; i < parts.size() - 1; ++i)
    {
        const std::string name = parts[i].toStdString();
        if (! isSafeKeyName (name))
            return std::nullopt;
        if (i < parts.size() - 2)
            loc.folder += "/" + name;
        else
            loc.keyName = name;
    }
    loc.valueName = parts[parts.size() - 1].toStdString();
    if (loc.valueName.empty())
        return std::nullopt;
    return loc;
}

std::optional<std::string> readWholeFile (const std::string& file)
{
    const int fd = ::open (file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;

    std::optional<std::string> text;
    struct stat info {};
    if (::fstat (fd, &info) == 0 && S_ISREG (info.st_mode))
    {
        text.emplace();
        char buffer[4096];
        for (;;)
        {
            const ssize_t n = ::read (fd, buffer, sizeof buffer);
            if (n > 0)
                text->append (buffer, static_cast<size_t> (n));
            else if (n == 0)
                break;
            else if (errno != EINTR)
            {
                text.reset();
                break;
            }
        }
    }
    ::close (fd);
    return text;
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
            return true;
    }
}

// Holds an exclusive flock on the key's lock file for its lifetime.
class KeyLock
{
public:
    explicit KeyLock (const std::string& file)
        : fd (::open (file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (fd < 0)
            return;
        int result;
        do
            result = ::flock (fd, LOCK_EX);
        while (result != 0 && errno == EINTR);
        locked = result == 0;
    }

    ~KeyLock()
    {
        if (fd >= 0)
            ::close (fd); // releases the lock
    }

    KeyLock (const KeyLock&) = delete;
    KeyLock& operator= (const KeyLock&) = delete;

    bool isLocked() const { return locked; }

private:
    int fd;
    bool locked = false;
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

    const auto text = readWholeFile (loc->keyFile());
    if (! text)
        return defaultText;

    const auto entries = settings_file::parse (*text);
    const auto* value = settings_file::find (entries, loc->valueName);
    if (value == nullptr)
        return defaultText;
    return juce::String::fromUTF8 (value->data(), static_cast<int> (value->size()));
}

bool WindowsRegistry::setValue (const juce::String& path, const juce::String& text)
{
    const auto loc = locate (path);
    if (! loc || ! makeFolders (loc->folder))
        return false;

    // Read-modify-write under the key's lock, so values written by other processes meanwhile
    // are kept.
    const KeyLock lock (loc->lockFile());
    if (! lock.isLocked())
        return false;

    auto entries = settings_file::parse (readWholeFile (loc->keyFile()).value_or (std::string()));
    settings_file::set (entries, loc->valueName, text.toRawUTF8());
    return replaceFile (*loc, settings_file::format (entries));
}
} // namespace veld::platform
