/*
 * Builds the product table at compile time and answers the lookups that PluginDescription.h
 * declares. Products.def is included twice with different VELD_PRODUCT definitions: first to
 * define one constexpr description per entry, then to collect their addresses for allDescriptions.
 * The other functions derive text and checks from a description and the Family constants.
 */
#include "formats/PluginDescription.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <vector>

namespace veld::formats
{
namespace
{
// One product's line of the table; the configuration count comes from the list itself.
template <std::size_t count>
constexpr PluginDescription describe (const char* name, const char* processorClass, const char* productWord,
                                      const char* fileStem, std::uint32_t uniqueId, int numParameters,
                                      const ChannelConfiguration (&configurations)[count])
{
    // An empty or too long configuration list fails the build instead of being cut, and entries
    // past count keep their zero defaults.
    static_assert (count >= 1 && count <= maxConfigurations, "a product has 1 to maxConfigurations configurations");
    PluginDescription d { name, processorClass, productWord, fileStem, uniqueId, int (count), {}, numParameters };
    for (std::size_t i = 0; i < count; ++i)
        d.configurations[i] = configurations[i];
    return d;
}

// Each entry becomes a constexpr description named by its key, and the trailing arguments form the
// braced configuration list, so {1, 1}, {2, 2} gives numConfigurations 2.
#define VELD_PRODUCT(key, name, processorClass, productWord, fileStem, code, parameters, ...) \
    constexpr PluginDescription key = describe (name, processorClass, productWord, fileStem, fourCharCode (code), \
                                                parameters, { __VA_ARGS__ });
#include "formats/Products.def"
#undef VELD_PRODUCT
} // namespace

const PluginDescription& arloDescription() { return arlo; }
const PluginDescription& corraDescription() { return corra; }
const PluginDescription& arloMDescription() { return arlom; }
const PluginDescription& corraMDescription() { return corram; }

const std::array<const PluginDescription*, 4>& allDescriptions()
{
// In this second pass each key yields only its address, in entry order. More than four entries
// fail to compile, and fewer leave null pointers.
#define VELD_PRODUCT(key, ...) &key,
    static const std::array<const PluginDescription*, 4> all {
#include "formats/Products.def"
    };
#undef VELD_PRODUCT
    return all;
}

std::string fourCharText (std::uint32_t code)
{
    std::string text;
    // The inverse of fourCharCode: always four characters, most significant byte first, zero bytes
    // included.
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char ((code >> shift) & 0xff);
    return text;
}

std::string aaxEffectIdentifier (const PluginDescription& description)
{
    std::vector<std::string> labels;
    std::string label;
    // Splits the domain at each dot and lower-cases it; the last label is pushed after the loop.
    for (const char* c = Family::webDomain; *c != 0; ++c)
    {
        if (*c == '.')
        {
            labels.push_back (label);
            label.clear();
        }
        else
        {
            label += char (std::tolower ((unsigned char) *c));
        }
    }
    labels.push_back (label);

    // The labels are joined in reverse, so a domain a.b gives b.a.plugins.<productWord>.
    std::string identifier;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it)
        identifier += (identifier.empty() ? "" : ".") + *it;

    return identifier + ".plugins." + description.productWord;
}

bool acceptsConfiguration (const PluginDescription& description, int inputs, int outputs)
{
    // Only the counted entries are searched, so the zero-filled spare slots never match a request
    // for 0 inputs and 0 outputs.
    const auto* begin = description.configurations.data();
    return std::any_of (begin, begin + description.numConfigurations,
                        [=] (const ChannelConfiguration& c) { return c.inputs == inputs && c.outputs == outputs; });
}

std::string vst2FileName (const PluginDescription& description) { return std::string (description.fileStem) + ".so"; }
std::string aaxFileName (const PluginDescription& description) { return std::string (description.fileStem) + ".aaxplugin"; }
} // namespace veld::formats
