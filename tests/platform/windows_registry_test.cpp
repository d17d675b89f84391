#include "platform/SettingsFile.h"
#include "platform/WindowsRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

using veld::platform::WindowsRegistry;

namespace
{
const juce::String key = "HKEY_CURRENT_USER\\Software\\Veld-works\\TESTKEY\\";

juce::File keyFile()
{
    return veld::test::configHome().getChildFile ("Veld-works/TESTKEY");
}

std::string rawText (const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData (data);
    return data.isEmpty() ? std::string() : std::string (static_cast<const char*> (data.getData()), data.getSize());
}

void writeRaw (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}

// Sets or unsets an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv (const char* nameIn, const char* value) : name (nameIn)
    {
        if (const char* old = std::getenv (name))
            previous = old;
        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnv()
    {
        if (previous)
            setenv (name, previous->c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::optional<std::string> previous;
};

class WindowsRegistryTest : public testing::Test
{
protected:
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
    EXPECT_EQ (rawText (keyFile()), "vuType=1\nvuM=0.222000003\n");

    // Deeper keys are folders; the family key and a product key sit side by side.
    EXPECT_TRUE (WindowsRegistry::setValue ("HKEY_CURRENT_USER\\Software\\A\\B\\C\\v", "deep"));
    EXPECT_EQ (rawText (veld::test::configHome().getChildFile ("A/B/C")), "v=deep\n");
}

TEST_F (WindowsRegistryTest, MissingKeyOrValueReadsTheDefault)
{
    EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "0.5"), "0.5");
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
    const ScopedEnv xdg ("XDG_CONFIG_HOME", base.getFullPathName().toRawUTF8());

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
    EXPECT_TRUE (created.isEmpty()) << created[0].getFullPathName();
}

TEST_F (WindowsRegistryTest, OddTextRoundTripsOneLinePerValue)
{
    const juce::String values[] = {
        "a=b", "line1\nline2", "\r\n", "back\\slash", "\\n not a newline", "trailing\\", "=", "\\=",
        "  spaced  ", "tab\there", juce::String::fromUTF8 ("gr\xc3\xbc\xc3\x9f \xe2\x82\xac \xf0\x9f\x8e\x9a"),
        juce::String::repeatedString ("0123456789", 10000),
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
    EXPECT_EQ (std::count (text.begin(), text.end(), '\n'), (long) (std::size (values) + std::size (names)));
    int garbled = -1;
    veld::platform::settings_file::parse (text, &garbled);
    EXPECT_EQ (garbled, 0);

    // Text ends at its first NUL.
    ASSERT_TRUE (WindowsRegistry::setValue (key + "nul", juce::String::fromUTF8 ("ab\0cd", 5)));
    EXPECT_EQ (WindowsRegistry::getValue (key + "nul", "missing"), "ab");
}

TEST_F (WindowsRegistryTest, DamagedFileReadsAsDefaultsAndTheNextWriteKeepsWhatIsReadable)
{
    struct Case
    {
        const char* what;
        std::string bytes;
        std::vector<std::pair<const char*, const char*>> readable;
    };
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

TEST_F (WindowsRegistryTest, UnreadableOrBlockedKeyFileFailsCleanly)
{
    // A folder where the key file should be: reads give the default, writes fail.
    keyFile().createDirectory();
    EXPECT_EQ (WindowsRegistry::getValue (key + "vuType", "0.5"), "0.5");
    EXPECT_FALSE (WindowsRegistry::setValue (key + "vuType", "1"));

    // A file where a key folder should be.
    writeRaw (veld::test::configHome().getChildFile ("Blocked"), "x=1\n");
    EXPECT_FALSE (WindowsRegistry::setValue ("HKEY_CURRENT_USER\\Software\\Blocked\\K\\v", "1"));
    EXPECT_EQ (WindowsRegistry::getValue ("HKEY_CURRENT_USER\\Software\\Blocked\\K\\v", "d"), "d");
}

TEST_F (WindowsRegistryTest, ConfigFolderIsXdgConfigHomeElseHomeDotConfig)
{
    const auto root = veld::test::configHome();
    const auto xdgDir = root.getChildFile ("xdg"), homeDir = root.getChildFile ("home");
    const juce::String path = "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDARLO\\vuType";
    const ScopedEnv home ("HOME", homeDir.getFullPathName().toRawUTF8());

    {
        const ScopedEnv xdg ("XDG_CONFIG_HOME", xdgDir.getFullPathName().toRawUTF8());
        ASSERT_TRUE (WindowsRegistry::setValue (path, "xdg")); // creates the missing folders
        EXPECT_EQ (rawText (xdgDir.getChildFile ("Veld-works/VELDARLO")), "vuType=xdg\n");
    }
    for (const char* unusable : { static_cast<const char*> (nullptr), "", "relative/dir" })
    {
        SCOPED_TRACE (unusable == nullptr ? "unset" : unusable);
        const ScopedEnv xdg ("XDG_CONFIG_HOME", unusable);
        EXPECT_EQ (WindowsRegistry::getValue (path, "none"), unusable == nullptr ? "none" : "home");
        ASSERT_TRUE (WindowsRegistry::setValue (path, "home"));
        EXPECT_EQ (rawText (homeDir.getChildFile (".config/Veld-works/VELDARLO")), "vuType=home\n");
    }
    {
        const ScopedEnv xdg ("XDG_CONFIG_HOME", nullptr);
        const ScopedEnv noHome ("HOME", nullptr);
        EXPECT_EQ (WindowsRegistry::getValue (path, "none"), "none");
        EXPECT_FALSE (WindowsRegistry::setValue (path, "x"));
    }
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("relative/dir").exists());
}
