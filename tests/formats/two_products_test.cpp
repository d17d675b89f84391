// Both products' plug-in files, both formats, loaded into one host process: each file keeps a
// settings set of its own. A program of its own, so these are the first instances its files make.

#include "PluginFiles.h"
#include "formats/PluginDescription.h"
#include "platform/WindowsRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace veld::test;
using veld::formats::fourCharCode;
using veld::platform::WindowsRegistry;

// Removes one value from a key's file, as if the store had never held it.
void forget (const char* key, const char* name)
{
    const auto file = configHome().getChildFile ("Veld-works").getChildFile (key);
    juce::String kept;
    for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
        if (line.isNotEmpty() && ! line.startsWith (juce::String (name) + "="))
            kept << line << "\n";
    ASSERT_TRUE (file.replaceWithText (kept));
}

// Both products in both formats loaded into one process, each file with its own settings. Each
// file's first instance loads its product's key; a closing instance writes the values its key
// lacks from its own file's set. So a value stored between the two files' loads comes back from
// the second file only if that file loaded it into a set of its own.
TEST (BothProducts, FourFilesInOneProcessKeepFourSettingsSets)
{
    clearConfigHome();
    struct Product { const char* vst2; const char* aax; const char* key; const char* value; };
    const Product products[] {
        { VELD_ARLO_VST2_FILE, VELD_ARLO_AAX_FILE, "VELDARLO", "vuReference" },
        { VELD_CORRA_VST2_FILE, VELD_CORRA_AAX_FILE, "VELDCORRA", "corraReference" },
    };

    // Both VST2 files first: each loads its defaults, and its close writes them all.
    for (const auto& p : products)
    {
        Vst2Instance e (p.vst2);
        ASSERT_TRUE (e.isOpen()) << p.vst2;
        e.start (48000.0, 512);
        EXPECT_EQ (e.process (noise (2, 512, 1), 2), noise (2, 512, 1));
    }
    for (const auto& p : products)
    {
        const juce::String path = juce::String ("HKEY_CURRENT_USER\\Software\\Veld-works\\") + p.key + "\\" + p.value;
        EXPECT_EQ (WindowsRegistry::getValue (path, "missing"), "0.5") << p.key;
        ASSERT_TRUE (WindowsRegistry::setValue (path, "0.75"));
    }

    // Then both AAX files, while the VST2 files stay loaded: each loads the newer values.
    for (const auto& p : products)
    {
        auto instance = aaxInstance (p.aax, fourCharCode ("jcaa"));
        ASSERT_NE (instance, nullptr) << p.aax;
        forget (p.key, p.value);
        const juce::String path = juce::String ("HKEY_CURRENT_USER\\Software\\Veld-works\\") + p.key + "\\" + p.value;
        ASSERT_EQ (WindowsRegistry::getValue (path, "missing"), "missing");
    } // closing writes what the key lacks, from the AAX file's own set
    for (const auto& p : products)
    {
        const juce::String path = juce::String ("HKEY_CURRENT_USER\\Software\\Veld-works\\") + p.key + "\\" + p.value;
        EXPECT_EQ (WindowsRegistry::getValue (path, "missing"), "0.75") << p.key;
    }
}
} // namespace
