#pragma once

// The fixed values each product hands to the plug-in wrappers: names, codes, version, channel
// configurations and flags. Plain data without framework types, so plug-in files, the host tool
// and the tests all read the same table.

#include <array>
#include <cstdint>
#include <string>

namespace veld::formats
{
// A 32-bit four-character code, first character in the most significant byte.
constexpr std::uint32_t fourCharCode (const char (&code)[5]) noexcept
{
    return (std::uint32_t (std::uint8_t (code[0])) << 24) | (std::uint32_t (std::uint8_t (code[1])) << 16)
         | (std::uint32_t (std::uint8_t (code[2])) << 8) | std::uint32_t (std::uint8_t (code[3]));
}

std::string fourCharText (std::uint32_t code);

// Version code 0x00MMmmrr: major in bits 16 to 23, minor in bits 8 to 15, release in bits 0 to 7.
constexpr std::uint32_t versionCode (int major, int minor, int release) noexcept
{
    return (std::uint32_t (major & 0xff) << 16) | (std::uint32_t (minor & 0xff) << 8) | std::uint32_t (release & 0xff);
}

// The decimal form VST hosts are given: 1000, 100, 10 and 1 times the code's four bytes, from the
// most significant (0x20002 gives 202).
constexpr std::int32_t decimalVersion (std::uint32_t code) noexcept
{
    return std::int32_t (((code >> 24) & 0xff) * 1000 + ((code >> 16) & 0xff) * 100 + ((code >> 8) & 0xff) * 10
                         + (code & 0xff));
}

struct ChannelConfiguration
{
    int inputs = 0;
    int outputs = 0;
};

constexpr int maxConfigurations = 4;

struct PluginDescription
{
    const char* name;            // plug-in name, effect name and product string
    const char* processorClass;  // the class the product factory creates
    const char* productWord;     // lower-case maker prefix and product word, ends the AAX effect id
    const char* fileStem;        // plug-in file name without the extension
    std::uint32_t uniqueId;      // VST unique id, also the AAX product id
    int numConfigurations;
    std::array<ChannelConfiguration, maxConfigurations> configurations;  // in the product's order
    int numParameters;           // host parameters the product's processor offers
};

// Values shared by every product of the family.
struct Family
{
    static constexpr const char* makerName = "Veldworks";       // AAX manufacturer name
    static constexpr const char* webDomain = "veld-works.example"; // VST vendor string
    static constexpr std::uint32_t manufacturerId = fourCharCode ("Veld");
    static constexpr std::uint32_t version = versionCode (2, 0, 2);
    static constexpr int maxInputs = 2;
    static constexpr int maxOutputs = 2;
    static constexpr bool isSynth = false;
    static constexpr bool wantsMidiInput = false;
    static constexpr bool producesMidiOutput = false;
    static constexpr bool hasEditor = true;
    static constexpr bool programChunks = true;
    static constexpr int numPrograms = 0;
    static constexpr int vstCategory = 1;  // effect
    static constexpr int aaxCategory = 0;  // none
    static constexpr bool aaxBypassAllowed = true;
    static constexpr std::uint32_t aaxFirstNativeId = fourCharCode ("jcaa");
    static constexpr int aaxMaxChannels = 8;
};

const PluginDescription& arloDescription();   // stereo VU
const PluginDescription& corraDescription();  // stereo PPM
const PluginDescription& arloMDescription();  // mono VU
const PluginDescription& corraMDescription(); // mono PPM

// All four, in the family's order.
const std::array<const PluginDescription*, 4>& allDescriptions();

// The maker's web domain in reverse order and lower case, ".plugins.", then the product word.
std::string aaxEffectIdentifier (const PluginDescription&);

bool acceptsConfiguration (const PluginDescription&, int inputs, int outputs);

std::string vst2FileName (const PluginDescription&);  // "<stem>.so": Linux hosts scan for .so
std::string aaxFileName (const PluginDescription&);   // "<stem>.aaxplugin"
} // namespace veld::formats
