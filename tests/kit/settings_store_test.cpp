// The settings mechanism every product shares, on a product-neutral table: the load rule (one
// snapshot, load order, defaults, fallbacks), the save rule (changed and missing values only,
// one replacement, nothing lost on failure) and a reader's table derived from a writer's.
#include "kit/SettingsStore.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
using namespace veld;
using platform::WindowsRegistry;
using State = WindowsRegistry::KeyValues::State;

constexpr kit::SettingsTable<4> writer {
    "HKEY_CURRENT_USER\\Software\\Veld-works\\KITTEST",
    { {
        { "a", "0.5", 0.5f },
        { "b", "0.222", 0.222f },
        { "c", "1.0", 1.0f },
        { "d", "0.5", 0.0f }, // missing and out of range differ
    } },
    { 3, 1, 0, 2 },
    { 1, 0, 3, 2 },
};
static_assert (kit::isValidTable (writer));

// A reader with ids of its own: 0 is the writer's c, 1 its d, 2 its a; b is not read.
constexpr auto reader = kit::readerOf (writer, std::array<int, 3> { 2, 3, 0 });
static_assert (kit::isValidTable (reader) && ! reader.writes);
static_assert (kit::sameText (reader.settings[0].valueName, "c") && kit::sameText (reader.settings[1].valueName, "d")
               && reader.settings[1].fallback == 0.0f && kit::sameText (reader.settings[2].defaultText, "0.5"));
static_assert (reader.loadOrder[0] == 1 && reader.loadOrder[1] == 2 && reader.loadOrder[2] == 0); // d, a, c

// Tables that would load or save a setting twice or never, or mix up two values.
constexpr kit::SettingsTable<2> repeatedId { "K", { { { "a", "0", 0 }, { "b", "0", 0 } } }, { 0, 0 }, { 0, 1 } };
constexpr kit::SettingsTable<2> repeatedName { "K", { { { "a", "0", 0 }, { "a", "0", 0 } } }, { 0, 1 }, { 0, 1 } };
constexpr kit::SettingsTable<2> badFallback { "K", { { { "a", "0", 0 }, { "b", "0", 2 } } }, { 0, 1 }, { 1, 0 } };
static_assert (! kit::isValidTable (repeatedId) && ! kit::isValidTable (repeatedName) && ! kit::isValidTable (badFallback));
static_assert (! kit::isValidTable (kit::readerOf (writer, std::array<int, 2> { 0, 0 })));

juce::File keyFile()
{
    return test::configHome().getChildFile ("Veld-works/KITTEST");
}

void store (const char* name, const char* text)
{
    ASSERT_TRUE (WindowsRegistry::setValue (juce::String (writer.keyPath) + "\\" + name, text));
}

template <std::size_t N>
std::vector<std::pair<int, float>> load (const kit::SettingsTable<N>& table, State* state = nullptr)
{
    std::vector<std::pair<int, float>> applied;
    const auto found = kit::loadSettings (table, [&] (int id, float v) { applied.emplace_back (id, v); });
    if (state != nullptr)
        *state = found;
    return applied;
}

const std::vector<std::pair<int, float>> writerDefaults { { 3, 0.5f }, { 1, 0.222f }, { 0, 0.5f }, { 2, 1.0f } };

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { test::clearConfigHome(); }
};

TEST_F (SettingsStoreTest, LoadAppliesTheStoredValuesInLoadOrderWithDefaultsAndFallbacks)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> stored;
        bool keyIsAFolder;
        std::vector<std::pair<int, float>> applied;
        State state;
    };
    const Case cases[] = {
        { "no key: default texts", {}, false, writerDefaults, State::missing },
        { "in range, no number, out of range", { { "a", "0.75" }, { "b", "abc" }, { "c", "1.5" }, { "d", "-0.1" } },
          false, { { 3, 0.0f }, { 1, 0.0f }, { 0, 0.75f }, { 2, 1.0f } }, State::present },
        { "nan, inf and the edges", { { "a", "nan" }, { "b", "inf" }, { "c", "0" }, { "d", "1" } },
          false, { { 3, 1.0f }, { 1, 0.222f }, { 0, 0.5f }, { 2, 0.0f } }, State::present },
        { "an unreadable key", {}, true, writerDefaults, State::unreadable },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        test::clearConfigHome();
        for (const auto& [name, text] : c.stored)
            store (name, text);
        if (c.keyIsAFolder)
            keyFile().createDirectory();

        State state {};
        EXPECT_EQ (load (writer, &state), c.applied);
        EXPECT_EQ (state, c.state);
    }
}

TEST_F (SettingsStoreTest, LoadReadsTheKeyOnceAndClearsTheMarksOfWhatItApplied)
{
    store ("a", "0.25");
    store ("c", "0.25");
    kit::ChangeMarks<4> marks;
    for (int id = 0; id < 4; ++id)
        marks.mark (id);

    // A save that lands while the load applies its first value is not half seen.
    std::vector<std::pair<int, float>> applied;
    kit::loadSettings (writer, [&] (int id, float v) {
        if (applied.empty())
        {
            store ("a", "0.5");
            store ("c", "0.5");
        }
        applied.emplace_back (id, v);
    }, &marks);

    const std::vector<std::pair<int, float>> expected { { 3, 0.5f }, { 1, 0.222f }, { 0, 0.25f }, { 2, 0.25f } };
    EXPECT_EQ (applied, expected);
    EXPECT_FALSE (marks.any());
}

TEST_F (SettingsStoreTest, SaveWritesTheChangedAndTheMissingValuesAndKeepsTheRest)
{
    const float held[] { 0.25f, 0.222f, 0.75f, 1.0f };
    const auto valueOf = [&] (int id) { return held[id]; };
    kit::ChangeMarks<4> marks;

    // A new key takes every value, in save order.
    EXPECT_TRUE (kit::saveSettings (writer, marks, valueOf));
    EXPECT_EQ (keyFile().loadFileAsString(), "b=0.222000003\na=0.25\nd=1\nc=0.75\n");

    // Meanwhile other processes changed a, b and c, added a value of their own and lost d; this
    // process changed only c.
    ASSERT_TRUE (keyFile().replaceWithText ("b=0\na=0.5\nc=0.5\nother=x\n", false, false, "\n"));
    marks.mark (2);

    EXPECT_TRUE (kit::saveSettings (writer, marks, valueOf));
    EXPECT_EQ (keyFile().loadFileAsString(), "b=0\na=0.5\nc=0.75\nother=x\nd=1\n");
    EXPECT_FALSE (marks.any());

    // A key that cannot be read is left alone, and the changes stay marked for the next save.
    ASSERT_TRUE (keyFile().deleteFile() && keyFile().createDirectory());
    marks.mark (0);
    marks.mark (3);
    EXPECT_FALSE (kit::saveSettings (writer, marks, valueOf));
    EXPECT_TRUE (keyFile().isDirectory());
    EXPECT_TRUE (marks.isMarked (0) && marks.isMarked (3));
    EXPECT_FALSE (marks.isMarked (1) || marks.isMarked (2));
}

TEST_F (SettingsStoreTest, ASaveWithNothingToWriteNeedsNoLock)
{
    kit::ChangeMarks<4> marks;
    const auto valueOf = [] (int) { return 0.5f; };
    ASSERT_TRUE (kit::saveSettings (writer, marks, valueOf));
    ASSERT_TRUE (keyFile().replaceWithText ("a=0.75\nb=1\nc=0\nd=0\n", false, false, "\n")); // another process's values

    // Another process holds the key's lock, through an open file of its own.
    const int holder = ::open (keyFile().getSiblingFile (".KITTEST.lock").getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    ASSERT_GE (holder, 0);
    ASSERT_EQ (::flock (holder, LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE (kit::saveSettings (writer, marks, valueOf));
    ::close (holder);
    EXPECT_EQ (keyFile().loadFileAsString(), "a=0.75\nb=1\nc=0\nd=0\n");
}

TEST_F (SettingsStoreTest, AReaderLoadsTheWritersKeyWithItsOwnIdsAndNeverWrites)
{
    store ("a", "0.25");
    store ("d", "7");
    const auto before = keyFile().loadFileAsString();

    const std::vector<std::pair<int, float>> expected { { 1, 0.0f }, { 2, 0.25f }, { 0, 1.0f } };
    EXPECT_EQ (load (reader), expected);

    kit::ChangeMarks<3> marks;
    marks.mark (0);
    EXPECT_FALSE (kit::saveSettings (reader, marks, [] (int) { return 0.5f; }));
    EXPECT_FALSE (kit::writeSetting (reader, 0, 0.5f));
    EXPECT_EQ (keyFile().loadFileAsString(), before);
}

TEST_F (SettingsStoreTest, OneValueReadsAndWritesByItself)
{
    EXPECT_EQ (kit::valuePath (writer.keyPath, writer.settings[1]), "HKEY_CURRENT_USER\\Software\\Veld-works\\KITTEST\\b");
    EXPECT_EQ (kit::readSetting (writer, 1), 0.222f); // missing: its default text
    ASSERT_TRUE (kit::writeSetting (writer, 1, 1.5f));
    EXPECT_EQ (keyFile().loadFileAsString(), "b=1.5\n");
    EXPECT_EQ (kit::readSetting (writer, 1), 1.5f); // no range check by itself
}
} // namespace
