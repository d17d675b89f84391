#pragma once

#include <juce_core/juce_core.h>

namespace veld::test
{
// The folder that XDG_CONFIG_HOME points at for this test process (a fresh temporary folder,
// so no test ever reads or writes the real user's settings).
juce::File configHome();

// Removes every stored setting, so a test starts from an empty store.
void clearConfigHome();

// The folder of the test programs' source tree, for fixtures kept beside the tests.
juce::File sourceRoot();
} // namespace veld::test
