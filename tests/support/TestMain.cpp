// Test entry point: every test program runs with its own empty configuration folder and an
// initialised framework (message manager on the main thread).
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    char pattern[] = "/tmp/veld-test-XXXXXX";
    const char* home = mkdtemp(pattern);
    if (home == nullptr)
        return 2;
    setenv("XDG_CONFIG_HOME", home, 1);

    ::testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }
    juce::File(juce::String(home)).deleteRecursively();
    return result;
}
