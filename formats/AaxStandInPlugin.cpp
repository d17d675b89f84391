// The plug-in side of our AAX stand-in: the seven ACF entry points of a product's .aaxplugin file.
// Registration describes the product; each instance owns one processor made by the product's
// factory and exposes its parameters as continuous automatable values plus "Master Bypass".

#include "formats/AaxDescription.h"
#include "formats/FrameworkInternals.h"
#include "formats/ThisPlugin.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>

// Handle type the C entry points pass around; Instance derives from it, and asInstance casts a
// handle back with static_cast, which holds only for handles made by createInstance.
struct VeldAaxInstance
{
    virtual ~VeldAaxInstance() = default;
};

namespace veld::formats
{
namespace
{
constexpr const char* bypassId = "MasterBypassID";
constexpr const char* bypassName = "Master Bypass";
constexpr double defaultSampleRate = 44100.0;
constexpr int defaultBlockSize = 1024;

// State shared by every entry point: the framework initialiser lives from ACFStartup until
// ACFShutdown, and liveInstances counts Instance objects so that shutdown and unloading are
// refused while any exists. The mutex serialises startup and shutdown only.
struct Module
{
    std::mutex lock;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> framework;
    std::atomic<int> liveInstances { 0 };
};

Module& module()
{
    // A function-local static is built on first use, whatever the order in which other files'
    // statics are initialised.
    static Module m;
    return m;
}

void copyText (char* dest, int size, const juce::String& text)
{
    // Nothing is written for a null buffer or a size of 0 or less; otherwise the framework's UTF-8
    // copy is bounded by size bytes, terminator included.
    if (dest != nullptr && size > 0)
        text.copyToUTF8 (dest, (std::size_t) size);
}

class Instance final : public VeldAaxInstance
{
public:
    // Counting in the constructor and destructor ties the count to the object's life, including an
    // Instance whose create fails and which is then deleted.
    Instance (int inputs, int outputs) : numInputs (inputs), numOutputs (outputs) { ++module().liveInstances; }
    ~Instance() override
    {
        // The processor is destroyed before the count drops, so ACFShutdown cannot tear down the
        // framework while the processor is still being destroyed.
        processor.reset();
        --module().liveInstances;
    }

    bool create()
    {
        try
        {
            // Any exception from the product's factory is treated as a failed creation: processor
            // stays empty and create returns false.
            processor = juce::createPluginFilterOfType (juce::AudioProcessor::wrapperType_AAX);
        }
        catch (...)
        {
            processor.reset();
        }

        if (processor == nullptr)
            return false;

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numInputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (numOutputs));
        // A product that refuses this configuration's one-input-bus, one-output-bus layout fails
        // creation rather than running with other channel counts.
        if (! processor->setBusesLayout (layout))
            return false;

        // Default rate and block size give the processor usable details before the host calls
        // initialise.
        processor->setRateAndBufferSizeDetails (defaultSampleRate, defaultBlockSize);

        parameters.update (*processor, true);
        return true;
    }

    void initialise (double sampleRate, int maxBlockSize)
    {
        // A rate of zero, below zero, NaN or infinite falls back to 44100, and a block size of 0
        // or less to 1024.
        rate = sampleRate > 0.0 && std::isfinite (sampleRate) ? sampleRate : defaultSampleRate;
        prepare (maxBlockSize > 0 ? maxBlockSize : defaultBlockSize);
    }

    // Master Bypass follows the product's parameters: with N of them, index N is the bypass and
    // the count is N + 1, so a product with one parameter reports 2.
    int getNumParameters() const { return parameters.getNumParameters() + 1; }

    VeldAaxResult getInfo (int index, VeldAaxParameterInfo& info) const
    {
        // Cleared first, so an unknown index leaves empty fields behind.
        info = {};
        if (index == parameters.getNumParameters())
        {
            copyText (info.id, sizeof (info.id), bypassId);
            copyText (info.name, sizeof (info.name), bypassName);
            info.flags = VELD_AAX_PARAMETER_AUTOMATABLE | VELD_AAX_PARAMETER_BYPASS;
            info.numSteps = 2;
            info.defaultValue = 0.0;
            return VELD_AAX_OK;
        }

        auto* param = parameters.getParamForIndex (index);
        if (param == nullptr)
            return VELD_AAX_ERROR_UNKNOWN_ID;

        // The id is the index as decimal text, such as "0" for the first parameter; find parses it
        // back.
        copyText (info.id, sizeof (info.id), juce::String (index));
        copyText (info.name, sizeof (info.name), param->getName (VELD_AAX_TEXT_SIZE - 1));
        // Every product parameter is reported as continuous with no steps, whatever steps it has
        // itself.
        info.flags = VELD_AAX_PARAMETER_CONTINUOUS | VELD_AAX_PARAMETER_AUTOMATABLE;
        info.numSteps = 0;
        info.defaultValue = param->getDefaultValue();
        return VELD_AAX_OK;
    }

    VeldAaxResult getValue (const char* id, double& value) const
    {
        if (isBypass (id))
        {
            value = bypassed.load() ? 1.0 : 0.0;
            return VELD_AAX_OK;
        }

        auto* param = find (id);
        if (param == nullptr)
            return VELD_AAX_ERROR_UNKNOWN_ID;

        value = param->getValue();
        return VELD_AAX_OK;
    }

    VeldAaxResult setValue (const char* id, double value)
    {
        // The check is written negated so that NaN, which fails both comparisons, is refused along
        // with anything outside 0..1.
        if (! (value >= 0.0 && value <= 1.0))
            return VELD_AAX_ERROR_BAD_VALUE;

        if (isBypass (id))
        {
            // 0.5 and above switch the bypass on; it is atomic because render reads it on the
            // audio side.
            bypassed = value >= 0.5;
            return VELD_AAX_OK;
        }

        auto* param = find (id);
        if (param == nullptr)
            return VELD_AAX_ERROR_UNKNOWN_ID;

        // The value is stored, then reported with the same value to the parameter's listeners.
        param->setValue ((float) value);
        param->sendValueChangedMessageToListeners ((float) value);
        return VELD_AAX_OK;
    }

    VeldAaxResult getText (const char* id, double value, char* text, int size) const
    {
        if (text == nullptr)
            return VELD_AAX_ERROR_NULL_OBJECT;
        if (size <= 0)
            return VELD_AAX_ERROR_BAD_SIZE;

        if (isBypass (id))
        {
            copyText (text, size, value >= 0.5 ? "On" : "Off");
            return VELD_AAX_OK;
        }

        if (find (id) == nullptr)
            return VELD_AAX_ERROR_UNKNOWN_ID;

        // A product parameter's text is the given value with three decimal places, not the
        // product's own text for it.
        copyText (text, size, juce::String (value, 3));
        return VELD_AAX_OK;
    }

    void render (const float* const* inputs, float* const* outputs, int numSamples)
    {
        // A negative sample count or a missing channel array returns before any output is written.
        if (numSamples < 0 || (numInputs > 0 && inputs == nullptr) || (numOutputs > 0 && outputs == nullptr))
            return;

        for (int ch = 0; ch < numOutputs; ++ch)
            if (outputs[ch] == nullptr)
                return;

        // Prepared at initialisation, and again here whenever the block size changes.
        if (preparedBlockSize == 0 || (numSamples > 0 && numSamples != preparedBlockSize))
            prepare (numSamples > 0 ? numSamples : defaultBlockSize);

        // Processing runs in place on the output buffers, so each input is copied there first.
        // memmove tolerates overlap, an identical pointer is skipped, and an output with no
        // matching input is zeroed.
        for (int ch = 0; ch < numOutputs; ++ch)
        {
            if (ch < numInputs && inputs[ch] != nullptr)
            {
                if (inputs[ch] != outputs[ch])
                    std::memmove (outputs[ch], inputs[ch], sizeof (float) * (std::size_t) numSamples);
            }
            else
            {
                std::memset (outputs[ch], 0, sizeof (float) * (std::size_t) numSamples);
            }
        }

        juce::AudioBuffer<float> buffer (outputs, numOutputs, numSamples);
        // Cleared each block so no events from the previous block reach the processor.
        midi.clear();

        // Held for the whole block: this is the lock the processor's prepare and editor take, so a
        // block never overlaps their access to the meter state.
        const juce::ScopedLock sl (processor->getCallbackLock());

        if (bypassed.load())
            processor->processBlockBypassed (buffer, midi);
        else
            processor->processBlock (buffer, midi);
    }

    int getChunkSize()
    {
        // Rebuilt on every call, so getChunk, which calls this again, copies fresh bytes whose
        // size matches what it returns.
        chunk.reset();
        processor->getStateInformation (chunk);
        return (int) chunk.getSize();
    }

    int getChunk (void* data, int capacity)
    {
        const auto size = getChunkSize();
        // A buffer too small for the current state gets nothing, and 0 is returned.
        if (data == nullptr || capacity < size)
            return 0;

        std::memcpy (data, chunk.getData(), (std::size_t) size);
        return size;
    }

    VeldAaxResult setChunk (const void* data, int size)
    {
        if (data == nullptr)
            return VELD_AAX_ERROR_NULL_OBJECT;
        if (size <= 0)
            return VELD_AAX_ERROR_BAD_SIZE;

        // Any non-empty data is passed on; the processor's own reader decides whether it is valid,
        // and OK is returned either way.
        processor->setStateInformation (data, size);
        return VELD_AAX_OK;
    }

private:
    // Never released: the processor stays prepared for the instance's whole life.
    void prepare (int blockSize)
    {
        // Recorded first so that render's comparison sees the new size. The rate and size details
        // are set before prepareToPlay so the processor reports them during prepare.
        preparedBlockSize = blockSize;
        processor->setRateAndBufferSizeDetails (rate, blockSize);
        processor->prepareToPlay (rate, blockSize);
    }

    // Exact comparison; a null id never matches.
    static bool isBypass (const char* id) { return id != nullptr && std::strcmp (id, bypassId) == 0; }

    juce::AudioProcessorParameter* find (const char* id) const
    {
        if (id == nullptr || *id == 0)
            return nullptr;

        const auto text = juce::String::fromUTF8 (id);
        // Only digits, at most six, so parsing cannot overflow; "-1", "+1" and "1.0" are refused,
        // and an index past the parameters gives null from the wrapper.
        if (! text.containsOnly ("0123456789") || text.length() > 6)
            return nullptr;

        return parameters.getParamForIndex (text.getIntValue());
    }

    const int numInputs, numOutputs;
    std::unique_ptr<juce::AudioProcessor> processor;
    juce::LegacyAudioParametersWrapper parameters;
    std::atomic<bool> bypassed { false };
    double rate = defaultSampleRate;
    int preparedBlockSize = 0;
    juce::MidiBuffer midi;
    juce::MemoryBlock chunk;
};

Instance* asInstance (VeldAaxInstance* instance) { return static_cast<Instance*> (instance); }

// One factory per configuration position; the position is a template argument because the
// factory's create function takes no context.
template <int Position>
VeldAaxInstance* createInstance()
{
    // Creation is refused until ACFStartup has made the framework.
    const auto& config = thisPluginDescription().configurations[(std::size_t) Position];
    if (module().framework == nullptr)
        return nullptr;

    auto instance = std::make_unique<Instance> (config.inputs, config.outputs);
    // On failure the unique_ptr deletes the Instance, restoring liveInstances; on success the host
    // owns it until destroyInstance.
    return instance->create() ? instance.release() : nullptr;
}

// Deleting a null handle does nothing.
void destroyInstance (VeldAaxInstance* instance) { delete asInstance (instance); }

VeldAaxResult initialiseInstance (VeldAaxInstance* instance, double sampleRate, std::int32_t maxBlockSize)
{
    if (instance == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;
    // An unusable rate or block size is replaced by its default rather than refused, so this
    // always reports OK.
    asInstance (instance)->initialise (sampleRate, maxBlockSize);
    return VELD_AAX_OK;
}

std::int32_t numParameters (VeldAaxInstance* instance)
{
    return instance == nullptr ? 0 : asInstance (instance)->getNumParameters();
}

VeldAaxResult parameterInfo (VeldAaxInstance* instance, std::int32_t index, VeldAaxParameterInfo* info)
{
    if (instance == nullptr || info == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;
    return asInstance (instance)->getInfo (index, *info);
}

VeldAaxResult parameterValue (VeldAaxInstance* instance, const char* id, double* value)
{
    if (instance == nullptr || id == nullptr || value == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;
    return asInstance (instance)->getValue (id, *value);
}

VeldAaxResult setParameterValue (VeldAaxInstance* instance, const char* id, double value)
{
    if (instance == nullptr || id == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;
    return asInstance (instance)->setValue (id, value);
}

VeldAaxResult parameterText (VeldAaxInstance* instance, const char* id, double value, char* text, std::int32_t size)
{
    if (instance == nullptr || id == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;
    return asInstance (instance)->getText (id, value, text, size);
}

void renderInstance (VeldAaxInstance* instance, const float* const* inputs, float* const* outputs, std::int32_t numSamples)
{
    // A null instance renders nothing and leaves the outputs as they came.
    if (instance != nullptr)
        asInstance (instance)->render (inputs, outputs, numSamples);
}

std::int32_t chunkSize (VeldAaxInstance* instance)
{
    return instance == nullptr ? 0 : asInstance (instance)->getChunkSize();
}

std::int32_t getChunk (VeldAaxInstance* instance, void* data, std::int32_t capacity)
{
    // The number of bytes copied, or 0 on any failure.
    return instance == nullptr ? 0 : asInstance (instance)->getChunk (data, capacity);
}

VeldAaxResult setChunk (VeldAaxInstance* instance, const void* data, std::int32_t size)
{
    if (instance == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;
    return asInstance (instance)->setChunk (data, size);
}

template <int Position>
VeldAaxFactory makeFactory()
{
    const auto& description = thisPluginDescription();
    const auto& config = description.configurations[(std::size_t) Position];

    // Only create differs between positions; every other entry is shared, and the native id uses
    // the same formula as the registered component.
    VeldAaxFactory factory {};
    factory.structSize = sizeof (VeldAaxFactory);
    factory.nativeId = Family::aaxFirstNativeId + (std::uint32_t) Position;
    factory.inputChannels = config.inputs;
    factory.outputChannels = config.outputs;
    factory.create = createInstance<Position>;
    factory.destroy = destroyInstance;
    factory.initialise = initialiseInstance;
    factory.getNumParameters = numParameters;
    factory.getParameterInfo = parameterInfo;
    factory.getParameterValue = parameterValue;
    factory.setParameterValue = setParameterValue;
    factory.getParameterText = parameterText;
    factory.render = renderInstance;
    factory.getChunkSize = chunkSize;
    factory.getChunk = getChunk;
    factory.setChunk = setChunk;
    return factory;
}

const VeldAaxFactory* factoryAt (int position)
{
    static_assert (maxConfigurations == 4, "one factory per possible configuration");
    // Built once on first call; the positions passed in come from aaxConfigurationIndex and lie
    // below the product's configuration count.
    static const VeldAaxFactory factories[] = { makeFactory<0>(), makeFactory<1>(), makeFactory<2>(), makeFactory<3>() };
    return &factories[position];
}
} // namespace
} // namespace veld::formats

// C linkage and default visibility export the entry points under their plain names.
#define VELD_AAX_EXPORT extern "C" __attribute__ ((visibility ("default")))

VELD_AAX_EXPORT VeldAaxResult ACFStartup()
{
    auto& m = veld::formats::module();
    const std::lock_guard<std::mutex> guard (m.lock);
    // Repeated startups keep the first initialiser; the mutex orders this against shutdown.
    if (m.framework == nullptr)
        m.framework = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    return VELD_AAX_OK;
}

VELD_AAX_EXPORT VeldAaxResult ACFShutdown()
{
    auto& m = veld::formats::module();
    const std::lock_guard<std::mutex> guard (m.lock);
    // Shutdown is refused while any instance lives, and the framework keeps running; a call made
    // after every instance is destroyed succeeds.
    if (m.liveInstances.load() > 0)
        return VELD_AAX_ERROR_BUSY;
    m.framework.reset();
    return VELD_AAX_OK;
}

VELD_AAX_EXPORT VeldAaxResult ACFGetSDKVersion (std::uint64_t* version)
{
    if (version == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;
    *version = VELD_AAX_INTERFACE_VERSION;
    return VELD_AAX_OK;
}

VELD_AAX_EXPORT VeldAaxResult ACFRegisterPlugin (VeldAaxCollection* collection)
{
    // Registration reads only the static description and does not need ACFStartup.
    return veld::formats::describeAaxCollection (veld::formats::thisPluginDescription(), collection);
}

VELD_AAX_EXPORT VeldAaxResult ACFRegisterComponent (std::uint32_t nativeId, VeldAaxComponent* component)
{
    return veld::formats::describeAaxComponent (veld::formats::thisPluginDescription(), nativeId, component);
}

VELD_AAX_EXPORT VeldAaxResult ACFGetClassFactory (std::uint32_t nativeId, const VeldAaxFactory** factory)
{
    using namespace veld::formats;

    if (factory == nullptr)
        return VELD_AAX_ERROR_NULL_OBJECT;
    *factory = nullptr;

    // The id is checked before startup, so an unknown id reports UNKNOWN_ID even when the
    // framework is not running.
    const auto position = aaxConfigurationIndex (thisPluginDescription(), nativeId);
    if (position < 0)
        return VELD_AAX_ERROR_UNKNOWN_ID;
    if (module().framework == nullptr)
        return VELD_AAX_ERROR_NOT_STARTED;

    *factory = factoryAt (position);
    return VELD_AAX_OK;
}

VELD_AAX_EXPORT VeldAaxResult ACFCanUnloadNow()
{
    // Unloading is allowed only when no instance is alive.
    return veld::formats::module().liveInstances.load() > 0 ? VELD_AAX_ERROR_BUSY : VELD_AAX_OK;
}
