/*
 * Checks the mapping of paths of the form HKEY_CURRENT_USER\Software\<keys>\<value> onto one text
 * file per key under the config home, where each value is one name=value line. The tests plant raw
 * bytes, folders, FIFOs, symlinks and locked or unreadable files at the key path, then use
 * getValue, getValues, setValue and setValues to check that reads fall back to defaults and that
 * writes are refused or keep every readable line. Inodes and modes taken with stat and lstat show
 * whether a file was replaced or left in place. Each fixture test starts from an emptied config
 * home.
 */
#include "platform/SettingsFile.h"
#include "platform/WindowsRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

using veld::platform::WindowsRegistry;
using State = WindowsRegistry::KeyValues::State;

namespace
{
// The trailing backslash lets key + name form a value path, and key.dropLastCharacters (1) is the
// key path that getValues and setValues take.
const juce::String key = "HKEY_CURRENT_USER\\Software\\Veld-works\\TESTKEY\\";

// The file where the tests expect the key above to live: each key segment below Software becomes
// one path segment under the config home.
juce::File keyFile()
{
    return veld::test::configHome().getChildFile ("Veld-works/TESTKEY");
}

// A file that cannot be loaded leaves the block empty, so a missing file and an empty file both
// come back as "".
std::string rawText (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data.isEmpty() ? std::string() : std::string (static_cast<const char*> (data.getData()), data.getSize());
}

// Plants exact bytes at a key path without going through WindowsRegistry, which is how the damaged
// and oversized cases are made.
void writeRaw (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv
{
public:
    // The old value is saved before the change so the destructor can put it back. A null value
    // unsets the variable instead of setting it.
    ScopedEnv (const char* nameIn, const char* value) : name (nameIn)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    // Restores the saved value, or unsets the variable if it had none when the scope began.
    ~ScopedEnv()
    {
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    // Only the pointer is kept, so the name passed in has to outlive the object. Every caller here
    // passes a string literal.
    const char* name;
    std::optional<std::string> previous;
};

class WindowsRegistryTest : public testing::Test
{
protected:
    // Each fixture test starts with an empty config home, so no key file is left over from an
    // earlier test.
    void SetUp() override { veld::test::clearConfigHome(); }
};
} // namespace

TEST_F (WindowsRegistryTest, RoundTripsValuesInOneReadableFilePerKey)
{
    EXPECT_TRUE (WindowsRegistry::setValue (key + "vuType", "0.5"));
    EXPECT_TRUE (WindowsRegistry::setValue (key + "vuM", "0.222000003"));
    EXPECT_TRUE (WindowsRegistry::setValue (key + "vuType", "1"));
    EXPECT_TRUE (WindowsRegistry::setValue ("HKEY_CURRENT_USER\\Software\\Veld-works\\OTHER\\vuType", "other"));

    EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "x"), "1");
    EXPECT_EQ (WindowsRegistry::getValue (key + "vuM", "x"), "0.222000003");
    EXPECT_EQ (WindowsRegistry::getValue ("HKEY_CURRENT_USER\\Software\\Veld-works\\OTHER\\vuType", "x"), "other");
    // Lines keep the order in which names were first written: vuType keeps its first place after
    // it is rewritten. The OTHER key's value goes to a separate file.
    EXPECT_EQ (rawText (keyFile()), "vuType=1\nvuM=0.222000003\n");

    // Deeper keys are folders; the family key and a product key sit side by side.
    EXPECT_TRUE (WindowsRegistry::setValue ("HKEY_CURRENT_USER\\Software\\A\\B\\C\\v", "deep"));
    // The last segment before the value name is the file, and the segments above it are folders:
    // A\B\C gives the file A/B/C.
    EXPECT_EQ (rawText (veld::test::configHome().getChildFile ("A/B/C")), "v=deep\n");
}

TEST_F (WindowsRegistryTest, MissingKeyOrValueReadsTheDefault)
{
    EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "0.5"), "0.5");
    // Reading a missing value must not create the key file as a side effect.
    EXPECT_FALSE (keyFile().exists()); // reading creates nothing

    ASSERT_TRUE (WindowsRegistry::setValue (key + "vuM", ""));
    EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "0.5"), "0.5");
    EXPECT_EQ (WindowsRegistry::getValue (key + "vuM", "default"), ""); // empty is a value
    EXPECT_EQ (WindowsRegistry::getValue (key + "vum", "default"), "default"); // names are exact
}

TEST_F (WindowsRegistryTest, RefusesPathsOutsideTheUsersSoftwareKeys)
{
    // A base one level down, so an escape into its parent would show.
    const auto base = veld::test::configHome().getChildFile ("cfg");
    // XDG_CONFIG_HOME points one level below the config home for the whole loop. Anything written
    // into its parent would still show up in the scan at the end.
    const ScopedEnv xdg ("XDG_CONFIG_HOME", base.getFullPathName().toRawUTF8());

    // Every refused path breaks one rule: the prefix must be exactly HKEY_CURRENT_USER\Software\,
    // there must be a key below Software, the value name must not be empty, and no key segment may
    // be empty, ".", "..", or contain a slash.
    const char* refused[] = {
        "HKEY_LOCAL_MACHINE\\Software\\Veld-works\\K\\v",
        "HKCU\\Software\\Veld-works\\K\\v",
        "hkey_current_user\\Software\\Veld-works\\K\\v",
        "HKEY_CURRENT_USER\\System\\Veld-works\\K\\v",
        "HKEY_CURRENT_USER\\Software\\v",            // no key below Software
        "HKEY_CURRENT_USER\\Software\\K\\",          // empty value name
        "HKEY_CURRENT_USER\\Software\\\\K\\v",       // empty key name
        "HKEY_CURRENT_USER\\Software\\..\\v",
        "HKEY_CURRENT_USER\\Software\\..\\K\\v",
        "HKEY_CURRENT_USER\\Software\\Veld-works\\..\\..\\K\\v",
        "HKEY_CURRENT_USER\\Software\\.\\K\\v",
        "HKEY_CURRENT_USER\\Software\\Veld-works\\..\\v",
        "HKEY_CURRENT_USER\\Software\\a/../../K\\v",
        "HKEY_CURRENT_USER\\Software\\/tmp/K\\v",
        "HKEY_CURRENT_USER\\Software\\K/x\\v",
        "HKEY_CURRENT_USER",
        "",
    };
    for (const char* path : refused)
    {
        SCOPED_TRACE (path);
        EXPECT_FALSE (WindowsRegistry::setValue (path, "1"));
        EXPECT_EQ (WindowsRegistry::getValue (path, "fallback"), "fallback");
    }
    juce::Array<juce::File> created;
    veld::test::configHome().findChildFiles (created, juce::File::findFilesAndDirectories, true);
    // The recursive scan covers the base folder and its parent, so even a folder made on the way
    // to a refused path fails this check.
    EXPECT_TRUE (created.isEmpty()) << created[0].getFullPathName();
}

TEST_F (WindowsRegistryTest, OddTextRoundTripsOneLinePerValue)
{
    // The values mix the separator, backslashes, text that looks like an escape, CR/LF, a tab,
    // multibyte UTF-8 and 50,000 characters. Each one must read back unchanged.
    const juce::String values[] = {
        "a=b", "line1\nline2", "\r\n", "back\\slash", "\\n not a newline", "trailing\\", "=", "\\=",
        "  spaced  ", "tab\there", juce::String::fromUTF8 ("gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\x9a"),
        juce::String::repeatedString ("0123456789", 5000), // long, and still within the file limit
    };
    int n = 0;
    for (const auto& v : values)
        ASSERT_TRUE (WindowsRegistry::setValue (key + "v" + juce::String (n++), v));
    // Value names are free text inside the file.
    const juce::String names[] = { "a=b", "..", "x/y", "new\nline", "#hash" };
    for (const auto& name : names)
        ASSERT_TRUE (WindowsRegistry::setValue (key + name, "name " + name));

    n = 0;
    for (const auto& v : values)
        EXPECT_EQ (WindowsRegistry::getValue (key + "v" + juce::String (n++), "missing"), v);
    for (const auto& name : names)
        EXPECT_EQ (WindowsRegistry::getValue (key + name, "missing"), "name " + name);

    const auto text = rawText (keyFile());
    // One newline per stored entry (12 values + 5 names = 17) proves that newlines inside names
    // and values are written escaped.
    EXPECT_EQ (std::count (text.begin(), text.end(), '\n'), (long) (std::size (values) + std::size (names)));
    int garbled = -1;
    veld::platform::settings_file::parse (text, &garbled);
    // The parser sees every line it reads back as well formed.
    EXPECT_EQ (garbled, 0);

    // Text ends at its first NUL.
    ASSERT_TRUE (WindowsRegistry::setValue (key + "nul", juce::String::fromUTF8 ("ab\0cd", 5)));
    // The five bytes "ab\0cd" are stored as "ab": everything after the NUL is lost.
    EXPECT_EQ (WindowsRegistry::getValue (key + "nul", "missing"), "ab");
}

TEST_F (WindowsRegistryTest, DamagedFileReadsAsDefaultsAndTheNextWriteKeepsWhatIsReadable)
{
    // readable lists the name/value pairs that must survive both reading the damaged file and the
    // next write into it. vuType is never among them.
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<std::pair<const char*, const char*>> readable;
    };
    // Worked cases: in "bad escape" both lines are dropped because of \q and the cut trailing
    // backslash. "crlf" accepts CR/LF endings, skips blank lines and turns \= into =. In "mixed",
    // the last line has no newline and is still read.
    const Case cases[] = {
        { "empty", "", {} },
        { "binary", std::string ("\x00\xff\xfe=\x01\x02\n\x80\x81\x00=1\n", 12), {} },
        { "no equals", "vuType\njust text\n", {} },
        { "bad escape and cut escape", "vuType=0\\q\nvuM=0.1\\\n", {} },
        { "empty name", "=0.5\n", {} },
        { "invalid utf-8", "vuType=\xc3\x28\n", {} },
        { "mixed", "vuM=0.25\ngarbage\x01\nvuType\n\xff\xff\nvuOver=0.75", { { "vuM", "0.25" }, { "vuOver", "0.75" } } },
        { "crlf and blank lines", "vuM=0.25\r\n\r\n\nvuOver=a\\=b\r\n", { { "vuM", "0.25" }, { "vuOver", "a=b" } } },
        { "duplicates: last wins", "vuM=1\nvuM=2\n", { { "vuM", "2" } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        veld::test::clearConfigHome();
        writeRaw (keyFile(), c.bytes);

        EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "0.5"), "0.5");
        for (const auto& [name, value] : c.readable)
            EXPECT_EQ (WindowsRegistry::getValue (key + name, "missing"), value);

        // The write succeeds even though the file is damaged. The result holds the readable pairs
        // plus vuType and nothing that failed to parse, which the entry count below checks.
        ASSERT_TRUE (WindowsRegistry::setValue (key + "vuType", "1"));
        EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "0.5"), "1");
        for (const auto& [name, value] : c.readable)
            EXPECT_EQ (WindowsRegistry::getValue (key + name, "missing"), value);

        int garbled = -1;
        const auto entries = veld::platform::settings_file::parse (rawText (keyFile()), &garbled);
        EXPECT_EQ (garbled, 0);
        EXPECT_EQ (entries.size(), c.readable.size() + 1);
    }
}

TEST_F (WindowsRegistryTest, AKeyFileThatCannotBeReadReadsAsDefaultsAndIsNeverReplaced)
{
    // Each case puts something at the key path that must neither hang a reader nor be replaced
    // by a writer (a replacement would lose whatever the user keeps there).
    const auto file = keyFile();
    const std::string path = file.getFullPathName().toStdString();
    // Creates only the parent folder, so that the case itself can put a FIFO or a symlink at the
    // key path.
    const auto makeFolder = [&] { file.getParentDirectory().createDirectory(); };
    // 60,000 lines that are each valid but together exceed maximumKeyFileBytes, so the file is
    // refused for its size alone.
    std::string manyLines;
    for (int i = 0; i < 60000; ++i)
        manyLines += "v" + std::to_string (i) + "=0.5\n";

    struct Case
    {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        { "a folder", [&] { file.createDirectory(); } },
        { "a FIFO", [&] { makeFolder(); ASSERT_EQ (::mkfifo (path.c_str(), 0600), 0); } },
        { "a symlink to a FIFO", [&] {
              makeFolder();
              const auto fifo = file.getSiblingFile ("fifo").getFullPathName().toStdString();
              ASSERT_EQ (::mkfifo (fifo.c_str(), 0600), 0);
              ASSERT_EQ (::symlink (fifo.c_str(), path.c_str()), 0);
          } },
        { "60,000 valid lines, over the size limit", [&] { writeRaw (file, manyLines); } },
        { "one byte over the size limit", [&] {
              // "v=" plus (maximumKeyFileBytes - 2) x's plus "\n" comes to maximumKeyFileBytes + 1
              // bytes.
              writeRaw (file, "v=" + std::string (WindowsRegistry::maximumKeyFileBytes - 2, 'x') + "\n");
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        veld::test::clearConfigHome();
        c.make();
        struct stat before {};
        ASSERT_EQ (::lstat (path.c_str(), &before), 0);
        // lstat describes the symlink itself, not what it points to, so the FIFO behind it is
        // never opened either.
        const bool regular = S_ISREG (before.st_mode); // a FIFO is never opened here: it would block
        const auto bytes = regular ? rawText (file) : std::string();

        EXPECT_EQ (WindowsRegistry::getValue (key + "v0", "0.5"), "0.5");
        // getValues reports the key as unreadable here, not as missing.
        EXPECT_EQ (WindowsRegistry::getValues (key.dropLastCharacters (1)).state, State::unreadable);
        EXPECT_FALSE (WindowsRegistry::setValue (key + "vuType", "1"));
        EXPECT_FALSE (WindowsRegistry::setValues (key.dropLastCharacters (1), { { "vuType", "1", true } }));

        struct stat after {};
        ASSERT_EQ (::lstat (path.c_str(), &after), 0);
        // The same inode and mode before and after show that no writer replaced or changed what
        // sits at the key path.
        EXPECT_EQ (after.st_ino, before.st_ino);
        EXPECT_EQ (after.st_mode, before.st_mode);
        if (regular)
            EXPECT_EQ (rawText (file), bytes);
    }

    // A file where a key folder should be.
    veld::test::clearConfigHome();
    // A regular file named Blocked sits where the folder for key Blocked would go, so the key
    // below it can be neither written nor read.
    writeRaw (veld::test::configHome().getChildFile ("Blocked"), "x=1\n");
    EXPECT_FALSE (WindowsRegistry::setValue ("HKEY_CURRENT_USER\\Software\\Blocked\\K\\v", "1"));
    EXPECT_EQ (WindowsRegistry::getValue ("HKEY_CURRENT_USER\\Software\\Blocked\\K\\v", "d"), "d");
}

// Takes the calling thread's power to read any file away for one scope (the test runs as root
// in CI), so a file of mode 000 is unreadable here as it is for a user.
class ScopedNoFileOverride
{
public:
    // capget fills both data structs (version 3). Both CAP_DAC flags are below bit 32, so only the
    // first struct's effective set is reduced. If capget fails, nothing changes and active stays
    // false.
    ScopedNoFileOverride()
    {
        if (syscall (SYS_capget, &header, saved) != 0)
            return;
        __user_cap_data_struct reduced[2] = { saved[0], saved[1] };
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active = syscall (SYS_capset, &header, reduced) == 0;
    }

    // Restores the saved capabilities only when capset succeeded in the constructor.
    ~ScopedNoFileOverride()
    {
        if (active)
            syscall (SYS_capset, &header, saved);
    }

private:
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct saved[2] {};
    bool active = false;
};

TEST_F (WindowsRegistryTest, AKeyFileWithoutReadPermissionIsKept)
{
    writeRaw (keyFile(), "vuType=0.25\n");
    const std::string path = keyFile().getFullPathName().toStdString();
    ASSERT_EQ (::chmod (path.c_str(), 0), 0);

    {
        const ScopedNoFileOverride asAUser;
        // If this process can still open a mode-000 file, nothing below would prove anything, so
        // the test is skipped.
        const int probe = ::open (path.c_str(), O_RDONLY);
        if (probe >= 0)
        {
            ::close (probe);
            GTEST_SKIP() << "this process can read a file of mode 000";
        }

        EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "0.5"), "0.5");
        EXPECT_EQ (WindowsRegistry::getValues (key.dropLastCharacters (1)).state, State::unreadable);
        EXPECT_FALSE (WindowsRegistry::setValue (key + "vuM", "1"));
    }

    // This check runs after the scope has ended and the capabilities are back, so the mode and
    // content are read with full rights.
    struct stat info {};
    ASSERT_EQ (::stat (path.c_str(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0u);
    EXPECT_EQ (rawText (keyFile()), "vuType=0.25\n");
}

TEST_F (WindowsRegistryTest, AHeldLockDelaysAWriteABoundedTimeThenTheWriteIsSkipped)
{
    ASSERT_TRUE (WindowsRegistry::setValue (key + "vuType", "0.25"));
    // The lock file sits next to the key file. The first setValue above has to have created it,
    // because the open below does not use O_CREAT.
    const auto lockPath = keyFile().getSiblingFile (".TESTKEY.lock").getFullPathName().toStdString();

    // Another holder: a lock taken through its own open file, as another process would.
    const int holder = ::open (lockPath.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE (holder, 0);
    // flock locks on a separate open file description conflict even within one process, so this
    // holder blocks WindowsRegistry's own lock.
    ASSERT_EQ (::flock (holder, LOCK_EX | LOCK_NB), 0);

    EXPECT_FALSE (WindowsRegistry::setValue (key + "vuType", "1"));  // returns after the wait
    EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "x"), "0.25"); // reads take no lock
    EXPECT_EQ (rawText (keyFile()), "vuType=0.25\n");

    ::close (holder);
    EXPECT_TRUE (WindowsRegistry::setValue (key + "vuType", "1"));
    EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "x"), "1");
}

TEST_F (WindowsRegistryTest, ASymlinkAtTheLockPathIsNotFollowed)
{
    // The symlink target lies outside the config home and is deleted first, so its appearance
    // would show that the lock path was followed.
    const auto outside = veld::test::configHome().getSiblingFile (veld::test::configHome().getFileName() + "-outside");
    outside.deleteFile();
    keyFile().getParentDirectory().createDirectory();
    const auto lockPath = keyFile().getSiblingFile (".TESTKEY.lock").getFullPathName().toStdString();
    ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), lockPath.c_str()), 0);

    // The write is refused: it creates neither the symlink's target nor the key file.
    EXPECT_FALSE (WindowsRegistry::setValue (key + "vuType", "1"));
    EXPECT_FALSE (outside.exists());
    EXPECT_FALSE (keyFile().exists());
    EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "0.5"), "0.5");
}

TEST_F (WindowsRegistryTest, AWriteThatWouldOutgrowTheLimitFailsAndKeepsTheKey)
{
    ASSERT_TRUE (WindowsRegistry::setValue (key + "vuType", "0.25"));
    // The x's alone already fill maximumKeyFileBytes, so the name and line make the file too big.
    // The write fails and the file is left unchanged.
    EXPECT_FALSE (WindowsRegistry::setValue (key + "big", juce::String::repeatedString ("x", (int) WindowsRegistry::maximumKeyFileBytes)));
    EXPECT_EQ (rawText (keyFile()), "vuType=0.25\n");

    // Thousands of lines up to the limit still read, the last of a repeated name winning.
    std::string lines;
    // The names cycle through v0..v3999 while the values keep counting up. v0 is written again at
    // i = 4000, 8000, ..., so the last v0 line reads 4000 or more once the file passes 4000 lines.
    for (int i = 0; lines.size() < WindowsRegistry::maximumKeyFileBytes - 100; ++i)
        lines += "v" + std::to_string (i % 4000) + "=" + std::to_string (i) + "\n";
    writeRaw (keyFile(), lines);
    const auto all = WindowsRegistry::getValues (key.dropLastCharacters (1));
    EXPECT_EQ (all.state, State::present);
    EXPECT_EQ (all.values.size(), 4000u);
    ASSERT_NE (all.find ("v0"), nullptr);
    EXPECT_GE (all.find ("v0")->getIntValue(), 4000);
}

TEST_F (WindowsRegistryTest, AWholeKeyIsReadOnceAndSeveralValuesWrittenInOneReplacement)
{
    const auto keyPath = key.dropLastCharacters (1);
    // A key with no file is missing. A path with no key below Software is unreadable, not missing.
    EXPECT_EQ (WindowsRegistry::getValues (keyPath).state, State::missing);
    EXPECT_TRUE (WindowsRegistry::getValues (keyPath).values.empty());
    EXPECT_EQ (WindowsRegistry::getValues ("HKEY_CURRENT_USER\\Software").state, State::unreadable);

    ASSERT_TRUE (WindowsRegistry::setValue (key + "other", "kept"));
    ASSERT_TRUE (WindowsRegistry::setValue (key + "b", "stored"));
    struct stat first {};
    ASSERT_EQ (::stat (keyFile().getFullPathName().toRawUTF8(), &first), 0);

    // An entry whose third field is true is written only when the name is absent: b keeps "stored"
    // and c is added. Entries without the flag are always written. New names are appended in the
    // order given.
    ASSERT_TRUE (WindowsRegistry::setValues (keyPath, { { "a", "1" }, { "b", "2", true }, { "c", "3", true }, { "d", "4" } }));
    EXPECT_EQ (rawText (keyFile()), "other=kept\nb=stored\na=1\nc=3\nd=4\n");
    struct stat second {};
    ASSERT_EQ (::stat (keyFile().getFullPathName().toRawUTF8(), &second), 0);
    // Writing replaces the file with a new one, which gets a different inode.
    EXPECT_NE (second.st_ino, first.st_ino); // one new file took the old one's place

    const auto snapshot = WindowsRegistry::getValues (keyPath);
    EXPECT_EQ (snapshot.state, State::present);
    const std::vector<std::pair<juce::String, juce::String>> expected {
        { "other", "kept" }, { "b", "stored" }, { "a", "1" }, { "c", "3" }, { "d", "4" }
    };
    EXPECT_EQ (snapshot.values, expected);
    EXPECT_EQ (snapshot.find ("zz"), nullptr);

    // Writes that change nothing leave the file itself alone.
    ASSERT_TRUE (WindowsRegistry::setValues (keyPath, { { "a", "1" }, { "b", "9", true } }));
    struct stat third {};
    ASSERT_EQ (::stat (keyFile().getFullPathName().toRawUTF8(), &third), 0);
    // a already holds 1 and b is flagged while present, so nothing changes and the file keeps its
    // inode.
    EXPECT_EQ (third.st_ino, second.st_ino);

    // One refused name refuses the whole write.
    for (const char* name : { "", "x\\y" })
    {
        EXPECT_FALSE (WindowsRegistry::setValues (keyPath, { { "a", "new" }, { name, "1" } })) << name;
        EXPECT_EQ (WindowsRegistry::getValue (key + "a", {}), "1");
    }
    EXPECT_TRUE (WindowsRegistry::setValues (keyPath, {}));
}

TEST_F (WindowsRegistryTest, ConfigFolderIsXdgConfigHomeElseHomeDotConfig)
{
    const auto root = veld::test::configHome();
    const auto xdgDir = root.getChildFile ("xdg"), homeDir = root.getChildFile ("home");
    const juce::String path = "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDARLO\\vuType";
    // HOME points into the test folder for the whole test, so the fallback to HOME/.config lands
    // there.
    const ScopedEnv home ("HOME", homeDir.getFullPathName().toRawUTF8());

    {
        const ScopedEnv xdg ("XDG_CONFIG_HOME", xdgDir.getFullPathName().toRawUTF8());
        ASSERT_TRUE (WindowsRegistry::setValue (path, "xdg")); // creates the missing folders
        EXPECT_EQ (rawText (xdgDir.getChildFile ("Veld-works/VELDARLO")), "vuType=xdg\n");
    }
    // An unset, empty or relative XDG_CONFIG_HOME falls back to HOME/.config. On the first, unset,
    // pass nothing is stored there yet, so the read gives "none". Later passes read the "home"
    // written before. The relative folder is never created under the working directory.
    for (const char* unusable : { static_cast<const char*> (nullptr), "", "relative/dir" })
    {
        SCOPED_TRACE (unusable == nullptr ? "unset" : unusable);
        const ScopedEnv xdg ("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ (WindowsRegistry::getValue (path, "none"), unusable == nullptr ? "none" : "home");
        ASSERT_TRUE (WindowsRegistry::setValue (path, "home"));
        EXPECT_EQ (rawText (homeDir.getChildFile (".config/Veld-works/VELDARLO")), "vuType=home\n");
    }
    {
        // With neither variable set there is no config folder: reads return the default and writes
        // fail.
        const ScopedEnv xdg ("XDG_CONFIG_HOME", nullptr);
        const ScopedEnv noHome ("HOME", nullptr);
        EXPECT_EQ (WindowsRegistry::getValue (path, "none"), "none");
        EXPECT_FALSE (WindowsRegistry::setValue (path, "x"));
    }
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("relative/dir").exists());
}
