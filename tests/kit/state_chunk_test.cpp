// The state-chunk element reader on its own, beyond the size limit that normally stands in front
// of it: nesting far deeper than any stack allows for a recursive reader, and attribute lists
// long enough that a per-attribute walk from the start would stall for minutes, both in one pass.
#include "kit/StateChunk.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace
{
std::string repeated (const std::string& s, int times)
{
    std::string r;
    r.reserve (s.size() * (std::size_t) times);
    for (int i = 0; i < times; ++i)
        r += s;
    return r;
}

TEST (StateElementReader, ReadsHugeStructuresWithoutRecursionInOnePass)
{
    const std::string open = "<T hold=\"0.5\">";
    const std::string close = "</T>";
    std::string attributes;
    for (int i = 0; i < 200000; ++i)
        attributes += " a" + std::to_string (i) + "='1'";

    const struct
    {
        const char* what;
        std::string xml;
        bool accepted;
    } cases[] {
        { "a million deep", open + repeated ("<a>", 1000000) + repeated ("</a>", 1000000) + close, true },
        { "a million deep, never closed", open + repeated ("<a>", 1000000), false },
        { "200,000 attributes before the one read", "<T" + attributes + " hold=\"0.5\"/>", true },
        { "200,000 attributes, cut", "<T" + attributes, false },
    };

    for (const auto& c : cases)
    {
        std::array<veld::kit::StateValue, 1> values { { { "hold" } } };
        EXPECT_EQ (veld::kit::readStateElement (c.xml.data(), c.xml.size(), "t", values.data(), values.size()), c.accepted)
            << c.what;
        EXPECT_EQ (values[0].value, c.accepted ? std::optional<float> (0.5f) : std::nullopt) << c.what;
    }
}
} // namespace
