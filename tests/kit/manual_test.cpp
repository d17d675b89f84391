#include "kit/ManualPath.h"
#include "platform/DocumentOpener.h"
#include "platform/WindowsRegistry.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <vector>
#include <unistd.h>

namespace juce
{
// Shows argument lists in failure messages as ["a", "b"].
void PrintTo (const StringArray& arguments, std::ostream* os)
{
    *os << "[" << (arguments.isEmpty() ? String() : "\"" + arguments.joinIntoString ("\", \"") + "\"") << "]";
}
} // namespace juce

using veld::kit::openManual;
using veld::kit::readManualPath;
using veld::platform::openDocument;

namespace
{
const juce::String manualPathValue = "HKEY_CURRENT_USER\\Software\\Veld-works\\VELDGAUGE21\\manualpath";

TEST (ReadManualPath, IsEmptyUntilSetAndThenTheStoredTextExactly)
{
    veld::test::clearConfigHome();
    EXPECT_EQ (readManualPath(), juce::String());

    for (const auto& path : juce::StringArray { "/opt/Veld/Manual.pdf", juce::CharPointer_UTF8 ("/home/ü/Meter Handbuch (v2).pdf") })
    {
        ASSERT_TRUE (veld::platform::WindowsRegistry::setValue (manualPathValue, path));
        EXPECT_EQ (readManualPath(), path);
    }
}

//==============================================================================
// A stand-in for xdg-open, first on PATH, records each call's arguments (count, then one per
// line) into a file of its own and opens nothing. With VELD_OPENER_GATE set it then waits until
// that file exists, so a test can see whether opening waited for it.
const char* const standInOpener = R"(#!/bin/sh
record="$VELD_OPENER_RECORDS/$$"
{ printf '%s\n' "$#"; for a in "$@"; do printf '%s\n' "$a"; done; } > "$record.tmp"
mv "$record.tmp" "$record.args"
if [ -n "$VELD_OPENER_GATE" ]; then
    n=0
    while [ ! -e "$VELD_OPENER_GATE" ] && [ "$n" -lt 3000 ]; do sleep 0.01; n=$((n + 1)); done
fi
)";

class ManualOpening : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Plain characters only, so an injected command that names a marker would run as written.
        char pattern[] = "/tmp/veld-manual-XXXXXX";
        ASSERT_NE (mkdtemp (pattern), nullptr);
        root = juce::File (pattern);
        const auto bin = root.getChildFile ("bin");
        ASSERT_TRUE (bin.createDirectory());
        const auto opener = bin.getChildFile ("xdg-open");
        ASSERT_TRUE (opener.replaceWithText (standInOpener, false, false, "\n"));
        ASSERT_TRUE (opener.setExecutePermission (true));

        records = root.getChildFile ("records");
        oldPath = std::getenv ("PATH") != nullptr ? std::getenv ("PATH") : "";
        setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
        setenv ("VELD_OPENER_RECORDS", records.getFullPathName().toRawUTF8(), 1);
    }

    static void TearDownTestSuite()
    {
        setenv ("PATH", oldPath.toRawUTF8(), 1);
        unsetenv ("VELD_OPENER_RECORDS");
        root.deleteRecursively();
    }

    void SetUp() override
    {
        records.deleteRecursively();
        ASSERT_TRUE (records.createDirectory());
        unsetenv ("VELD_OPENER_GATE");
    }

    void TearDown() override
    {
        unsetenv ("VELD_OPENER_GATE");
        EXPECT_TRUE (waitUntilNoChildren()) << "an opener was left running or unreaped";
    }

    static juce::File makeFile (const juce::String& path, const juce::String& text = "manual")
    {
        const juce::File file (path);
        EXPECT_TRUE (file.create() && file.replaceWithText (text, false, false, "\n")) << path;
        return file;
    }

    // The argument lists of the opener calls recorded so far.
    static std::vector<juce::StringArray> recordedCalls()
    {
        std::vector<juce::StringArray> calls;
        for (const auto& file : records.findChildFiles (juce::File::findFiles, false, "*.args"))
        {
            juce::StringArray lines;
            lines.addLines (file.loadFileAsString());
            juce::StringArray arguments;
            const int count = lines.isEmpty() ? -1 : lines[0].getIntValue();
            for (int i = 1; i <= count; ++i)
                arguments.add (lines[i]);
            calls.push_back (arguments);
        }
        return calls;
    }

    static std::vector<juce::StringArray> waitForCalls (size_t count)
    {
        for (int i = 0; i < 2000 && recordedCalls().size() < count; ++i)
            juce::Thread::sleep (10);
        return recordedCalls();
    }

    // Child processes of this test, zombies included.
    static int childCount()
    {
        int children = 0;
        for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false))
        {
            const auto stat = entry.getChildFile ("stat").loadFileAsString();
            // "pid (command) state ppid ...": the command may hold spaces and parentheses.
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false).trim(), " ", "");
            if (fields.size() > 1 && fields[1].getIntValue() == (int) getpid())
                ++children;
        }
        return children;
    }

    static bool waitUntilNoChildren()
    {
        for (int i = 0; i < 2000 && childCount() > 0; ++i)
            juce::Thread::sleep (10);
        return childCount() == 0;
    }

    static inline juce::File root, records;
    static inline juce::String oldPath;
};

TEST_F (ManualOpening, HostilePathsReachTheOpenerAsOneArgumentAndRunNothing)
{
    const auto docs = root.getChildFile ("docs").getFullPathName();
    const auto marker = [] (const char* name) { return root.getChildFile (name).getFullPathName(); };

    const auto executable = docs + "/run me.sh";
    makeFile (executable, "#!/bin/sh\ntouch '" + marker ("pwned-exec") + "'\n");
    ASSERT_TRUE (juce::File (executable).setExecutePermission (true));
    const auto folder = docs + "/My Manuals";
    ASSERT_TRUE (juce::File (folder).createDirectory());

    // A '/' inside an injected command makes folders, so each of these is a real, existing file.
    const juce::String hostile[] = {
        makeFile (docs + "/manual \"; touch " + marker ("pwned-quote") + "; \".pdf").getFullPathName(),
        makeFile (docs + "/x$(touch " + marker ("pwned-subst") + ").pdf").getFullPathName(),
        makeFile (docs + "/x`touch " + marker ("pwned-tick") + "`.pdf").getFullPathName(),
        makeFile (docs + "/it's; the 'manual'.pdf").getFullPathName(),
        makeFile (docs + "/" + juce::String (juce::CharPointer_UTF8 ("Handbuch Größe.pdf"))).getFullPathName(),
        executable,
        folder,
    };

    for (const auto& path : hostile)
    {
        records.deleteRecursively();
        records.createDirectory();
        openManual (path);
        EXPECT_EQ (waitForCalls (1), std::vector<juce::StringArray> { juce::StringArray (path) });
        EXPECT_TRUE (waitUntilNoChildren()) << path;
    }

    for (const char* name : { "pwned-quote", "pwned-subst", "pwned-tick", "pwned-exec" })
        EXPECT_FALSE (juce::File (marker (name)).exists()) << name << ": a command in the path ran";
}

TEST_F (ManualOpening, PathsThatNameNothingOpenableNeverStartTheOpener)
{
    const auto deleted = makeFile (root.getChildFile ("deleted.pdf").getFullPathName());
    ASSERT_TRUE (deleted.deleteFile());

    // "." and "~" exist relative to the working folder or after expansion; only absolute paths count.
    const juce::String unopenable[] = { "", "manual.pdf", ".", "~", "~/", "docs/../manual.pdf",
                                        root.getChildFile ("missing.pdf").getFullPathName(), deleted.getFullPathName() };
    for (const auto& path : unopenable)
    {
        EXPECT_FALSE (openDocument (path)) << "'" << path << "'";
        openManual (path);
    }

    // Every call before this one has returned; once all openers are gone, only this one may be on record.
    const auto sentinel = makeFile (root.getChildFile ("sentinel.pdf").getFullPathName()).getFullPathName();
    openManual (sentinel);
    waitForCalls (1);
    ASSERT_TRUE (waitUntilNoChildren());
    EXPECT_EQ (recordedCalls(), std::vector<juce::StringArray> { juce::StringArray (sentinel) });
}

TEST_F (ManualOpening, OpeningReturnsWhileTheOpenerStillRunsAndTheOpenerIsReapedLater)
{
    const auto gate = root.getChildFile ("gate");
    gate.deleteFile();
    setenv ("VELD_OPENER_GATE", gate.getFullPathName().toRawUTF8(), 1);
    const auto manual = makeFile (root.getChildFile ("manual.pdf").getFullPathName()).getFullPathName();

    EXPECT_TRUE (openDocument (manual));
    // The opener cannot finish before the gate opens, so it must still be a live child here.
    ASSERT_EQ (waitForCalls (1).size(), 1u);
    EXPECT_EQ (childCount(), 1);

    ASSERT_TRUE (gate.create());
    EXPECT_TRUE (waitUntilNoChildren());
}

TEST_F (ManualOpening, WithoutAnOpenerOnThePathNothingHappens)
{
    const auto manual = makeFile (root.getChildFile ("manual.pdf").getFullPathName()).getFullPathName();
    const juce::String path = std::getenv ("PATH");
    const auto emptyBin = root.getChildFile ("empty-bin");
    ASSERT_TRUE (emptyBin.createDirectory());
    setenv ("PATH", emptyBin.getFullPathName().toRawUTF8(), 1);

    EXPECT_FALSE (openDocument (manual));
    openManual (manual);

    setenv ("PATH", path.toRawUTF8(), 1);
    EXPECT_TRUE (recordedCalls().empty());
}
} // namespace
