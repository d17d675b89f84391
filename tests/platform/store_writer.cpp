// Second process for the store's concurrency test: writes `iterations` times, cycling through
// the values <prefix>0 .. <prefix><count - 1> of one shared key, each time the text
// "<prefix>:<iteration>", and checks that it reads back what it wrote.
#include "platform/WindowsRegistry.h"

#include <cstdio>
#include <cstdlib>

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: store_writer <prefix> <count> <iterations>\n");
        return 2;
    }
    const juce::String prefix (argv[1]);
    const int count = std::atoi (argv[2]);
    const int iterations = std::atoi (argv[3]);
    if (count <= 0 || iterations < 0)
        return 2;

    for (int i = 0; i < iterations; ++i)
    {
        const juce::String path = "HKEY_CURRENT_USER\\Software\\Veld-works\\SHARED\\" + prefix + juce::String (i % count);
        const juce::String text = prefix + ":" + juce::String (i);
        if (! veld::platform::WindowsRegistry::setValue (path, text))
        {
            std::fprintf (stderr, "write %d failed\n", i);
            return 1;
        }
        if (veld::platform::WindowsRegistry::getValue (path, {}) != text)
        {
            std::fprintf (stderr, "read-back %d differs\n", i);
            return 1;
        }
    }
    return 0;
}
