// Two real processes write different values of one key at once while this one reads.
#include "platform/SettingsFile.h"
#include "platform/WindowsRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

using veld::platform::WindowsRegistry;

namespace
{
// Each writer gets these two numbers. It cycles through its names prefix0..prefix7, so after 400
// iterations value v holds iteration 392 + v, for example "A:392" in A0.
constexpr int valueCount = 8;
constexpr int iterations = 400;
// The shared key written by both writers. key + name is a value path.
const juce::String key = "HKEY_CURRENT_USER\\Software\\Veld-works\\SHARED\\";

// What the reader has seen so far. A value that goes back to an older iteration, or vanishes,
// is a write that another process lost.
struct Observer
{
    // The highest iteration seen so far for each value name. It only ever rises.
    std::map<std::string, int> latest;
    int reads = 0;
    // Only the first problem is kept, and the test fails if there is one.
    std::string firstProblem;

    void problem (const std::string& what)
    {
        if (firstProblem.empty())
            firstProblem = what;
    }

    void look (const juce::File& file)
    {
        // One open, then read to the end (a size taken from the path may belong to a newer file).
        std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
        std::ostringstream data;
        data << in.rdbuf();
        const std::string text = data.str();
        // An empty read is fine until some value has been seen. After that it means the file
        // vanished or a partial file was read.
        if (text.empty())
        {
            if (! latest.empty())
                problem ("the key file vanished or was empty");
            return;
        }
        ++reads;
        // A file without its final newline is a write caught half done.
        if (text.back() != '\n')
            problem ("a file without its last newline: " + text);

        int garbled = -1;
        const auto entries = veld::platform::settings_file::parse (text, &garbled);
        if (garbled != 0)
            problem ("garbled lines in: " + text);
        // Seeing fewer names than were ever seen means a value vanished.
        if (entries.size() < latest.size())
            problem ("fewer values than before in: " + text);

        for (const auto& e : entries)
        {
            const auto colon = e.value.find (':');
            const auto prefix = e.value.substr (0, colon);
            const int iteration = colon == std::string::npos ? -1 : std::atoi (e.value.c_str() + colon + 1);
            // A line must read "<prefix>:<iteration>" and sit under name prefix + iteration %
            // valueCount. For example, B:13 belongs only to B5.
            if (iteration < 0 || e.name != prefix + std::to_string (iteration % valueCount))
            {
                problem ("unexpected line " + e.name + "=" + e.value);
                continue;
            }
            auto [it, added] = latest.emplace (e.name, iteration);
            // A lower iteration than one already seen means a later write was lost.
            if (! added && iteration < it->second)
                problem (e.name + " went back from " + std::to_string (it->second) + " to " + e.value);
            it->second = std::max (it->second, iteration);
        }
    }
};
} // namespace

TEST (WindowsRegistryProcesses, TwoWritersOfOneKeyLoseNothingAndReadersSeeWholeFiles)
{
    veld::test::clearConfigHome();
    const auto file = veld::test::configHome().getChildFile ("Veld-works/SHARED");

    juce::ChildProcess writers[2];
    const char* prefixes[2] = { "A", "B" };
    for (int w = 0; w < 2; ++w)
    {
        juce::StringArray args { VELD_STORE_WRITER, prefixes[w], juce::String (valueCount), juce::String (iterations) };
        ASSERT_TRUE (writers[w].start (args)) << VELD_STORE_WRITER;
    }

    Observer observer;
    // The file is polled for as long as either writer runs. Each pass also reads A0 through the
    // API, whose default "A:0" keeps a not-yet-written A0 from counting as a problem.
    while (writers[0].isRunning() || writers[1].isRunning())
    {
        observer.look (file);
        const auto text = WindowsRegistry::getValue (key + "A0", "A:0");
        if (! text.startsWith ("A:"))
            observer.problem ("read A0 as " + text.toStdString());
    }

    for (auto& writer : writers)
    {
        // The writer's output is attached to the failure, so its "write failed" or "read-back
        // differs" message shows.
        const auto output = writer.readAllProcessOutput();
        EXPECT_EQ (writer.getExitCode(), 0u) << output;
    }
    EXPECT_EQ (observer.firstProblem, "");
    // At least one non-empty read, so the observer's checks actually ran.
    EXPECT_GT (observer.reads, 0);

    // Each writer's last round survives.
    for (const char* prefix : prefixes)
        for (int v = 0; v < valueCount; ++v)
            EXPECT_EQ (WindowsRegistry::getValue (key + prefix + juce::String (v), "missing"),
                       juce::String (prefix) + ":" + juce::String (iterations - valueCount + v));
}
