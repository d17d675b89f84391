#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <string>

namespace veld::test
{
// The names of the symbols a shared library exports, as `nm -D --defined-only` lists them.
inline std::set<std::string> exportedSymbols (const char* path)
{
    juce::ChildProcess nm;
    if (! nm.start (juce::StringArray { "nm", "-D", "--defined-only", path }))
        return { "<nm did not start>" };

    const auto output = nm.readAllProcessOutput();
    if (nm.getExitCode() != 0)
        return { "<nm failed: " + output.toStdString() + ">" };

    std::set<std::string> names;
    for (const auto& line : juce::StringArray::fromLines (output.trim()))
    {
        const auto fields = juce::StringArray::fromTokens (line, false);
        if (fields.size() >= 3)
            names.insert (fields[2].toStdString());
    }
    return names;
}
} // namespace veld::test
