// The four products' descriptions and the AAX description built from them.

#include "formats/AaxDescription.h"
#include "formats/PluginDescription.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace veld::formats;

// Each row gives a product's expected values: its description accessor, name, unique id, the end
// of its AAX identifier, its configurations in list order and its parameter count.
struct Expected
{
    // Holding the accessor lets the test check that it returns the very object allDescriptions
    // lists at the same position.
    const PluginDescription& (*description)();
    const char* name;
    std::uint32_t id;
    const char* identifierEnd;
    // The order matters, because AAX components 'jcaa', 'jcab' and 'jcac' are given out in this
    // order.
    std::vector<std::pair<int, int>> configurations;
    int parameters;
};

// Only the first row lists 1/2 before 1/1, so that product's 'jcab' is mono in, stereo out, while
// the other three have mono/mono there.
const Expected products[] = {
    { arloDescription, "Veld Arlo", 0x566C6461, ".plugins.veldarlo", { { 2, 2 }, { 1, 2 }, { 1, 1 } }, 2 },
    { corraDescription, "Veld Corra", 0x566C6463, ".plugins.veldcorra", { { 2, 2 }, { 1, 1 }, { 1, 2 } }, 2 },
    { arloMDescription, "Veld ArloM", 0x566C6441, ".plugins.veldarlom", { { 2, 2 }, { 1, 1 }, { 1, 2 } }, 1 },
    { corraMDescription, "Veld CorraM", 0x566C6443, ".plugins.veldcorram", { { 2, 2 }, { 1, 1 }, { 1, 2 } }, 1 },
};

TEST (Descriptions, FamilyValues)
{
    EXPECT_EQ (Family::version, 0x20002u);
    // decimalVersion reads each byte as one decimal digit, high to low: 0x20002 has bytes 0, 2, 0,
    // 2, giving 202, and 0x01020304 gives 1234.
    EXPECT_EQ (decimalVersion (Family::version), 202);
    EXPECT_EQ (decimalVersion (versionCode (1, 2, 3)), 123);
    EXPECT_EQ (decimalVersion (0x01020304), 1234);
    EXPECT_EQ (Family::manufacturerId, 0x56656C64u);
    EXPECT_STREQ (Family::makerName, "Veldworks");
    EXPECT_EQ (Family::maxInputs, 2);
    EXPECT_EQ (Family::maxOutputs, 2);
    EXPECT_EQ (Family::vstCategory, 1);
    EXPECT_EQ (Family::aaxCategory, 0);
    EXPECT_EQ (Family::numPrograms, 0);
    EXPECT_FALSE (Family::isSynth || Family::wantsMidiInput || Family::producesMidiOutput);
    EXPECT_TRUE (Family::hasEditor && Family::programChunks && Family::aaxBypassAllowed);
    EXPECT_EQ (fourCharText (fourCharCode ("jcab")), "jcab");

    // The vendor string is a plain lower-case domain name.
    const std::string domain = Family::webDomain;
    EXPECT_NE (domain.find ('.'), std::string::npos);
    // Only lower-case letters, digits, dots and hyphens are allowed, with at least one dot, and
    // the whole must be shorter than 64 characters.
    EXPECT_EQ (domain.find_first_not_of ("abcdefghijklmnopqrstuvwxyz0123456789.-"), std::string::npos);
    EXPECT_LT (domain.size(), 64u);
}

TEST (Descriptions, EachProductInTableOrder)
{
    // The table must match allDescriptions in count and, below, in order.
    ASSERT_EQ (allDescriptions().size(), std::size (products));

    for (std::size_t p = 0; p < std::size (products); ++p)
    {
        const auto& e = products[p];
        const auto& d = e.description();
        SCOPED_TRACE (e.name);

        EXPECT_EQ (allDescriptions()[p], &d);
        EXPECT_STREQ (d.name, e.name);
        EXPECT_EQ (d.uniqueId, e.id);
        EXPECT_EQ (d.numParameters, e.parameters);
        // Both file names are the product name followed by "_x64" and the format's extension.
        EXPECT_EQ (vst2FileName (d), std::string (e.name) + "_x64.so");
        EXPECT_EQ (aaxFileName (d), std::string (e.name) + "_x64.aaxplugin");

        const auto identifier = aaxEffectIdentifier (d);
        EXPECT_EQ (identifier, "example.veld-works" + std::string (e.identifierEnd));

        // The count is asserted first, so the loop never indexes past the expected list.
        ASSERT_EQ (d.numConfigurations, (int) e.configurations.size());
        for (int i = 0; i < d.numConfigurations; ++i)
        {
            EXPECT_EQ (d.configurations[(std::size_t) i].inputs, e.configurations[(std::size_t) i].first);
            EXPECT_EQ (d.configurations[(std::size_t) i].outputs, e.configurations[(std::size_t) i].second);
        }

        // 1/1 and 1/2 accepted whatever their position, 2/1 refused, for all four.
        EXPECT_TRUE (acceptsConfiguration (d, 1, 1));
        EXPECT_TRUE (acceptsConfiguration (d, 1, 2));
        EXPECT_TRUE (acceptsConfiguration (d, 2, 2));
        EXPECT_FALSE (acceptsConfiguration (d, 2, 1));
        // A configuration with no inputs is refused, like 2/1.
        EXPECT_FALSE (acceptsConfiguration (d, 0, 2));
    }
}

TEST (AaxDescription, ComponentsAndNativeIdsOfAllFourProducts)
{
    for (const auto& e : products)
    {
        const auto& d = e.description();
        SCOPED_TRACE (e.name);

        VeldAaxCollection c {};
        c.structSize = sizeof (c);
        // describeAaxCollection fills the collection from the description; the strings, category
        // and package version below must come from the description and the family values.
        ASSERT_EQ (describeAaxCollection (d, &c), VELD_AAX_OK);

        EXPECT_STREQ (c.effect.name, e.name);
        EXPECT_STREQ (c.effect.description, e.name);
        EXPECT_EQ (c.effect.category, 0);
        EXPECT_EQ (c.effectIdentifier, aaxEffectIdentifier (d));
        EXPECT_STREQ (c.manufacturerName, "Veldworks");
        EXPECT_STREQ (c.packageNames[0], e.name);
        EXPECT_STREQ (c.packageNames[1], e.name);
        EXPECT_EQ (c.packageVersion, 0x20002u);

        ASSERT_EQ (c.effect.numComponents, 3);
        for (int i = 0; i < 3; ++i)
        {
            const auto& component = c.effect.components[i];
            const auto [ins, outs] = e.configurations[(std::size_t) i];
            EXPECT_EQ (component.nativeId, fourCharCode ("jcaa") + (std::uint32_t) i);
            EXPECT_EQ (component.manufacturerId, fourCharCode ("Veld"));
            EXPECT_EQ (component.productId, e.id);
            EXPECT_EQ (component.bypassAllowed, 1);
            EXPECT_EQ (component.inputChannels, ins);
            EXPECT_EQ (component.outputChannels, outs);
            // The stem is mono for one channel and stereo for two, taken separately for input and
            // output.
            EXPECT_EQ (component.inputStem, ins == 1 ? VELD_AAX_STEM_MONO : VELD_AAX_STEM_STEREO);
            EXPECT_EQ (component.outputStem, outs == 1 ? VELD_AAX_STEM_MONO : VELD_AAX_STEM_STEREO);
            // Every component declares the same five fields, whatever its channel counts.
            EXPECT_EQ (component.fields, (std::uint32_t) (VELD_AAX_FIELD_AUDIO_IN | VELD_AAX_FIELD_AUDIO_OUT
                                                          | VELD_AAX_FIELD_BUFFER_LENGTH | VELD_AAX_FIELD_BYPASS_PORT
                                                          | VELD_AAX_FIELD_PRIVATE_DATA));

            VeldAaxComponent single {};
            EXPECT_EQ (describeAaxComponent (d, component.nativeId, &single), VELD_AAX_OK);
            // A component described alone by its native id must be byte-identical to the same
            // component inside the collection.
            EXPECT_EQ (std::memcmp (&single, &component, sizeof (single)), 0);
        }
    }

    // 'jcab': mono in, stereo out for the stereo VU only; mono/mono for the three others.
    VeldAaxComponent jcab {};
    // The first product's 'jcab' is its second configuration, 1/2; for the other three products it
    // is 1/1.
    ASSERT_EQ (describeAaxComponent (arloDescription(), fourCharCode ("jcab"), &jcab), VELD_AAX_OK);
    EXPECT_EQ (jcab.outputChannels, 2);
    for (const auto* other : { &corraDescription(), &arloMDescription(), &corraMDescription() })
    {
        ASSERT_EQ (describeAaxComponent (*other, fourCharCode ("jcab"), &jcab), VELD_AAX_OK);
        EXPECT_EQ (jcab.inputChannels, 1);
        EXPECT_EQ (jcab.outputChannels, 1);
    }
}

TEST (AaxDescription, BadRequests)
{
    EXPECT_EQ (describeAaxCollection (arloDescription(), nullptr), VELD_AAX_ERROR_NULL_OBJECT);

    VeldAaxCollection small {};
    // A size one byte short is refused, and nothing is written: the component count stays 0.
    small.structSize = sizeof (small) - 1;
    EXPECT_EQ (describeAaxCollection (arloDescription(), &small), VELD_AAX_ERROR_BAD_SIZE);
    EXPECT_EQ (small.effect.numComponents, 0);

    VeldAaxComponent component {};
    // Ids just above 'jcac' and just below 'jcaa' are both unknown, so only the three ids in that
    // range are accepted.
    EXPECT_EQ (describeAaxComponent (arloDescription(), fourCharCode ("jcad"), &component), VELD_AAX_ERROR_UNKNOWN_ID);
    EXPECT_EQ (describeAaxComponent (arloDescription(), fourCharCode ("jcaa") - 1, &component), VELD_AAX_ERROR_UNKNOWN_ID);
    // A valid id with no output object gives the null-object error, not an unknown-id error.
    EXPECT_EQ (describeAaxComponent (arloDescription(), fourCharCode ("jcaa"), nullptr), VELD_AAX_ERROR_NULL_OBJECT);
}

TEST (AaxDescription, ConfigurationsAboveEightChannelsAreSkippedKeepingPositions)
{
    // The description is copied, so changing its configurations leaves the product's own
    // description untouched.
    PluginDescription wide = arloDescription();
    wide.numConfigurations = 3;
    // 10/10 is above the eight-channel limit in the test's name, so it gets no component.
    wide.configurations = { { { 2, 2 }, { 10, 10 }, { 1, 1 } } };

    VeldAaxCollection c {};
    c.structSize = sizeof (c);
    ASSERT_EQ (describeAaxCollection (wide, &c), VELD_AAX_OK);
    ASSERT_EQ (c.effect.numComponents, 2);
    EXPECT_EQ (c.effect.components[0].nativeId, fourCharCode ("jcaa"));
    // The skipped configuration keeps its position: 1/1 still becomes 'jcac', and 'jcab' maps to
    // no configuration, giving -1.
    EXPECT_EQ (c.effect.components[1].nativeId, fourCharCode ("jcac"));
    EXPECT_EQ (aaxConfigurationIndex (wide, fourCharCode ("jcab")), -1);
}
} // namespace
