// AAX stand-in files are loaded through our own loader (platform/AaxStandInLoader.h); the host
// plays the AAX host's part: registration, one instance per chosen component, parameters with
// their texts, bypass through "Master Bypass", state as a chunk.

#include "HostedPlugin.h"

#include "platform/AaxStandInLoader.h"

namespace veld::host
{
namespace
{
// Bypass is a parameter of the instance, so setBypassed writes it under this id and useComponent
// reapplies it to each new instance.
constexpr const char* bypassId = "MasterBypassID";

// Renders a 32-bit code as four characters, highest byte first, in single quotes; for example,
// 0x41424344 gives 'ABCD'.
juce::String fourChars (juce::uint32 code)
{
    juce::String text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text << juce::String::charToString ((juce::juce_wchar) ((code >> shift) & 0xff));
    return "'" + text + "'";
}

// Any stem value other than the mono and stereo constants reads "none".
juce::String stemName (int stem)
{
    return stem == VELD_AAX_STEM_MONO ? "mono" : stem == VELD_AAX_STEM_STEREO ? "stereo" : "none";
}

juce::String resultText (VeldAaxResult result) { return platform::aaxResultText (result); }

// Holds the loaded module, a copy of what registration described, and one live instance of the
// chosen component. Every parameter, audio and state call goes through that instance's factory.
class AaxHostedPlugin final : public HostedPlugin
{
public:
    // The collection is stored by value, so the texts terminated by openAaxStandInPlugin stay with
    // the plug-in.
    AaxHostedPlugin (std::unique_ptr<platform::AaxStandInModule> m, const VeldAaxCollection& c)
        : module (std::move (m)), collection (c)
    {
    }

    // Releases the instance explicitly so it goes before the module it came from.
    ~AaxHostedPlugin() override { instance.reset(); }

    // Creates the instance of one component; its state carries over from the previous one.
    juce::String useComponent (int index)
    {
        // Not range-checked here: callers pass 0, or an index found below numComponents in
        // setLayout.
        const auto& component = collection.effect.components[index];
        const VeldAaxFactory* factory = nullptr;
        if (const auto result = module->entryPoints().getClassFactory (component.nativeId, &factory);
            result != VELD_AAX_OK || factory == nullptr)
            return "no factory for component " + fourChars (component.nativeId) + ": " + resultText (result);

        // The state is read from the old instance before it is replaced. On the first call there
        // is no instance, the state stays empty and nothing is restored.
        const auto state = instance != nullptr ? getState() : juce::MemoryBlock();
        auto created = platform::AaxStandInInstance::create (*factory);
        if (created == nullptr)
            return "component " + fourChars (component.nativeId) + " could not create an instance";

        // The old instance is dropped only after the new one exists, so a failed creation leaves
        // the previous instance and componentIndex as they were.
        instance = std::move (created);
        componentIndex = index;
        // The new instance gets the rate and block size of the last prepare(), or 44100 and 512
        // before any.
        api().initialise (instance->get(), sampleRate, blockSize);
        if (state.getSize() > 0)
            setState (state);
        // Reapplies the last bypass flag the host set, so switching components keeps it.
        setBypassed (bypassed);
        return {};
    }

    juce::String formatName() const override { return "AAX stand-in"; }

    std::vector<std::pair<juce::String, juce::String>> describe() override
    {
        std::uint64_t interfaceVersion = 0;
        module->entryPoints().getSdkVersion (&interfaceVersion);
        const auto& effect = collection.effect;
        // The version's low three bytes are printed dotted after the hex; for example, 0x00010203
        // prints "0x10203 (1.2.3)".
        const auto v = collection.packageVersion;

        std::vector<std::pair<juce::String, juce::String>> lines {
            { "name", juce::String::fromUTF8 (effect.name) },
            { "description", juce::String::fromUTF8 (effect.description) },
            { "effect identifier", juce::String::fromUTF8 (collection.effectIdentifier) },
            { "manufacturer", juce::String::fromUTF8 (collection.manufacturerName) },
            { "package names", juce::String::fromUTF8 (collection.packageNames[0]) + ", "
                                   + juce::String::fromUTF8 (collection.packageNames[1]) },
            { "package version", "0x" + juce::String::toHexString ((int) v).toUpperCase() + " ("
                                     + juce::String ((v >> 16) & 0xff) + "." + juce::String ((v >> 8) & 0xff) + "."
                                     + juce::String (v & 0xff) + ")" },
            { "category", juce::String (effect.category) },
            { "interface version", "0x" + juce::String::toHexString ((juce::int64) interfaceVersion) },
            { "components", juce::String (effect.numComponents) },
        };

        // One line per registered component: channel counts, stems, codes and whether bypass is
        // allowed.
        for (int i = 0; i < effect.numComponents; ++i)
        {
            const auto& c = effect.components[i];
            lines.emplace_back ("component " + fourChars (c.nativeId),
                                juce::String (c.inputChannels) + " in / " + juce::String (c.outputChannels) + " out ("
                                    + stemName (c.inputStem) + "/" + stemName (c.outputStem) + "), manufacturer "
                                    + fourChars (c.manufacturerId) + ", product " + fourChars (c.productId)
                                    + (c.bypassAllowed != 0 ? ", bypass allowed" : ""));
        }

        // Names the component whose instance is live.
        lines.emplace_back ("instance of", fourChars (effect.components[componentIndex].nativeId));
        return lines;
    }

    // These calls need a live instance; openAaxStandInPlugin hands out a plug-in only after
    // useComponent (0) has succeeded.
    int numParameters() override { return api().getNumParameters (instance->get()); }

    ParameterView parameter (int index) override
    {
        VeldAaxParameterInfo info {};
        // The index is resolved to the parameter's id, and the value and text are then read by
        // that id. When the index is unknown, an empty view is returned.
        if (api().getParameterInfo (instance->get(), index, &info) != VELD_AAX_OK)
            return {};

        double value = 0.0;
        api().getParameterValue (instance->get(), info.id, &value);
        char text[VELD_AAX_TEXT_SIZE] = {};
        api().getParameterText (instance->get(), info.id, value, text, (std::int32_t) sizeof (text));

        juce::StringArray traits;
        if ((info.flags & VELD_AAX_PARAMETER_CONTINUOUS) != 0) traits.add ("continuous");
        if ((info.flags & VELD_AAX_PARAMETER_AUTOMATABLE) != 0) traits.add ("automatable");
        if ((info.flags & VELD_AAX_PARAMETER_BYPASS) != 0) traits.add ("bypass");

        return { juce::String (info.id), juce::String::fromUTF8 (info.name), juce::String::fromUTF8 (text), (float) value,
                 traits.joinIntoString (", ") };
    }

    // Resolves the index to an id the same way as parameter(); both steps must succeed.
    bool setParameter (int index, float value) override
    {
        VeldAaxParameterInfo info {};
        return api().getParameterInfo (instance->get(), index, &info) == VELD_AAX_OK
            && api().setParameterValue (instance->get(), info.id, value) == VELD_AAX_OK;
    }

    // The first component with matching channel counts is chosen. If it is already current,
    // nothing changes; otherwise the switch goes through useComponent, carrying the state over.
    // False if no component matches or creation fails.
    bool setLayout (int inputs, int outputs) override
    {
        const auto& effect = collection.effect;
        for (int i = 0; i < effect.numComponents; ++i)
            if (effect.components[i].inputChannels == inputs && effect.components[i].outputChannels == outputs)
                return i == componentIndex || useComponent (i).isEmpty();
        return false;
    }

    // The counts come from the live instance's factory, so they change with setLayout.
    int numInputs() const override { return api().inputChannels; }
    int numOutputs() const override { return api().outputChannels; }

    // Stored so a later useComponent initialises the replacement instance the same way.
    void prepare (double rate, int block) override
    {
        sampleRate = rate;
        blockSize = block;
        api().initialise (instance->get(), rate, block);
    }

    // The same channel arrays are passed as input and output, so the buffer is processed in place.
    void process (juce::AudioBuffer<float>& buffer) override
    {
        auto* const* channels = buffer.getArrayOfWritePointers();
        api().render (instance->get(), channels, channels, buffer.getNumSamples());
    }

    void setBypassed (bool shouldBypass) override
    {
        bypassed = shouldBypass;
        api().setParameterValue (instance->get(), bypassId, shouldBypass ? 1.0 : 0.0);
    }

    juce::MemoryBlock getState() override
    {
        const auto size = api().getChunkSize (instance->get());
        // A negative size is taken as 0.
        juce::MemoryBlock block ((size_t) juce::jmax (0, size));
        const auto written = api().getChunk (instance->get(), block.getData(), (std::int32_t) block.getSize());
        // Trimmed to the bytes reported written; a negative count gives an empty block.
        block.setSize ((size_t) juce::jmax (0, written));
        return block;
    }

    bool setState (const juce::MemoryBlock& state) override
    {
        return api().setChunk (instance->get(), state.getData(), (std::int32_t) state.getSize()) == VELD_AAX_OK;
    }

private:
    // Dereferences instance, so it holds only after a successful useComponent.
    const VeldAaxFactory& api() const { return instance->api(); }

    std::unique_ptr<platform::AaxStandInModule> module;
    VeldAaxCollection collection;
    std::unique_ptr<platform::AaxStandInInstance> instance;
    int componentIndex = 0;
    double sampleRate = 44100.0;
    int blockSize = 512;
    bool bypassed = false;
};
} // namespace

// Loads the module, registers it, terminates its texts, checks its component list and creates
// component 0, in that order. Any failure sets error with the file's path and returns null.
std::unique_ptr<HostedPlugin> openAaxStandInPlugin (const juce::File& file, juce::String& error)
{
    std::string reason;
    auto module = platform::AaxStandInModule::load (file.getFullPathName().toStdString(), reason);
    if (module == nullptr)
    {
        error = juce::String (reason);
        return nullptr;
    }

    VeldAaxCollection collection {};
    collection.structSize = sizeof (collection);
    if (const auto result = module->entryPoints().registerPlugin (&collection); result != VELD_AAX_OK)
    {
        error = file.getFullPathName() + " is a broken AAX stand-in plug-in: registration failed ("
              + resultText (result) + ")";
        return nullptr;
    }

    // Whatever the module wrote, every text ends inside its field.
    for (auto* text : { collection.effectIdentifier, collection.manufacturerName, collection.packageNames[0],
                        collection.packageNames[1], collection.effect.name, collection.effect.description })
        text[VELD_AAX_TEXT_SIZE - 1] = 0;

    // Bounds the count to 1..VELD_AAX_MAX_COMPONENTS before any loop indexes the component array.
    if (collection.effect.numComponents <= 0 || collection.effect.numComponents > VELD_AAX_MAX_COMPONENTS)
    {
        error = file.getFullPathName() + " is a broken AAX stand-in plug-in: it describes no usable component list";
        return nullptr;
    }

    auto plugin = std::make_unique<AaxHostedPlugin> (std::move (module), collection);
    // useComponent returns an empty text on success.
    if (error = plugin->useComponent (0); error.isNotEmpty())
    {
        error = file.getFullPathName() + " is a broken AAX stand-in plug-in: " + error;
        return nullptr;
    }
    return plugin;
}
} // namespace veld::host
