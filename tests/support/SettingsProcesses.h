// Real host processes sharing a product's settings in the store: each runs the steps of the
// product's settings_host.cpp, waits at "wait" for a signal file the test creates, and signals
// back with files of its own in the same folder.
#pragma once

#include "platform/WindowsRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

namespace veld::test
{
using Values = std::map<juce::String, juce::String>;

// The values stored under the key, by name.
inline Values storedValuesUnder (const char* keyPath)
{
    Values v;
    for (const auto& [name, text] : veld::platform::WindowsRegistry::getValues (keyPath).values)
        v[name] = text;
    return v;
}

inline Values with (Values v, const Values& changes)
{
    for (const auto& [name, text] : changes)
        v[name] = text;
    return v;
}

inline juce::File signals()
{
    return configHome().getChildFile ("signals");
}

// Lets every host that waits for `name` go on.
inline void go (const juce::String& name)
{
    ASSERT_TRUE (signals().getChildFile (name).create());
}

// One host process running `program` with these steps.
class SettingsHost
{
public:
    SettingsHost (const char* program, const juce::StringArray& steps)
    {
        juce::StringArray args { program, signals().getFullPathName() };
        args.addArray (steps);
        started = process.start (args);
    }

    // Waits for the signal file `name`; false when the host ended first or never signalled.
    bool reaches (const juce::String& name)
    {
        const auto file = signals().getChildFile (name);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (! file.exists())
        {
            if (! started || ! process.isRunning() || std::chrono::steady_clock::now() > deadline)
                return file.exists();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
        return true;
    }

    // Waits for the end; the host's output when it failed, else empty.
    juce::String finish()
    {
        if (! started)
            return "did not start";
        const auto output = process.readAllProcessOutput(); // returns once the host has ended
        process.waitForProcessToFinish (60000);
        return process.getExitCode() == 0 ? juce::String() : "exit " + juce::String (process.getExitCode()) + ": " + output;
    }

private:
    juce::ChildProcess process;
    bool started = false;
};

// Product: hostProgram (the settings host's path), keyPath (its store key) and firstSession()
// (what the store holds after a first session on an empty store closed without changes). Each
// test starts from that first session.
template <typename Product>
class SettingsProcessesTest : public ::testing::Test
{
protected:
    struct Host : SettingsHost
    {
        explicit Host (const juce::StringArray& steps) : SettingsHost (Product::hostProgram, steps) {}
    };

    static Values storedValues() { return storedValuesUnder (Product::keyPath()); }

    void SetUp() override
    {
        clearConfigHome();
        ASSERT_TRUE (signals().createDirectory());
        Host first ({ "open", "close" });
        ASSERT_EQ (first.finish(), "");
        ASSERT_EQ (storedValues(), Product::firstSession());
    }
};
} // namespace veld::test
