#include "formats/PluginDescription.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace veld::formats
{
namespace
{
// The stereo VU lists its mono configurations in the other order from the three other products;
// to AAX the order fixes each configuration's native id.
const PluginDescription arlo { "Veld Arlo", "VeldArloAudioProcessor", "veldarlo", "Veld Arlo_x64",
                               fourCharCode ("Vlda"), 3, { { { 2, 2 }, { 1, 2 }, { 1, 1 } } }, 2 };
const PluginDescription corra { "Veld Corra", "VeldCorraAudioProcessor", "veldcorra", "Veld Corra_x64",
                                fourCharCode ("Vldc"), 3, { { { 2, 2 }, { 1, 1 }, { 1, 2 } } }, 2 };
const PluginDescription arloM { "Veld ArloM", "VeldArloMAudioProcessor", "veldarlom", "Veld ArloM_x64",
                                fourCharCode ("VldA"), 3, { { { 2, 2 }, { 1, 1 }, { 1, 2 } } }, 1 };
const PluginDescription corraM { "Veld CorraM", "VeldCorraMAudioProcessor", "veldcorram", "Veld CorraM_x64",
                                 fourCharCode ("VldC"), 3, { { { 2, 2 }, { 1, 1 }, { 1, 2 } } }, 1 };
} // namespace

const PluginDescription& arloDescription() { return arlo; }
const PluginDescription& corraDescription() { return corra; }
const PluginDescription& arloMDescription() { return arloM; }
const PluginDescription& corraMDescription() { return corraM; }

const std::array<const PluginDescription*, 4>& allDescriptions()
{
    static const std::array<const PluginDescription*, 4> all { &arlo, &corra, &arloM, &corraM };
    return all;
}

std::string fourCharText (std::uint32_t code)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text += char ((code >> shift) & 0xff);
    return text;
}

std::string aaxEffectIdentifier (const PluginDescription& description)
{
    std::vector<std::string> labels;
    std::string label;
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

    std::string identifier;
    for (auto it = labels.rbegin(); it != labels.rend(); ++it)
        identifier += (identifier.empty() ? "" : ".") + *it;

    return identifier + ".plugins." + description.productWord;
}

bool acceptsConfiguration (const PluginDescription& description, int inputs, int outputs)
{
    const auto* begin = description.configurations.data();
    return std::any_of (begin, begin + description.numConfigurations,
                        [=] (const ChannelConfiguration& c) { return c.inputs == inputs && c.outputs == outputs; });
}

std::string vst2FileName (const PluginDescription& description) { return std::string (description.fileStem) + ".so"; }
std::string aaxFileName (const PluginDescription& description) { return std::string (description.fileStem) + ".aaxplugin"; }
} // namespace veld::formats
