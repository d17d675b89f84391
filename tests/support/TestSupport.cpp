/*
 * Locates test folders: the configuration home named by XDG_CONFIG_HOME, and the compile-time
 * source root.
 */
#include "TestSupport.h"

#include <cstdlib>

namespace veld::test
{
juce::File configHome()
{
    return juce::File(juce::String(std::getenv("XDG_CONFIG_HOME")));
}

void clearConfigHome()
{
    auto home = configHome();
    home.deleteRecursively();
    // Recreated after deletion, so the folder still exists but holds nothing.
    home.createDirectory();
}

juce::File sourceRoot()
{
    return juce::File(VELD_SOURCE_ROOT);
}
} // namespace veld::test
