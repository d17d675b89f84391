#pragma once

// A tiny host for the built plug-in files of any product, for the tests that check a file as a
// host sees it: a VST2 file driven at the dispatcher level, an AAX stand-in file through our
// loader. Modules are loaded once per test program and never unloaded, as a host keeps them.

#include "platform/AaxStandInLoader.h"
#include "formats/Vst2Opcodes.h"

#include <juce_core/juce_core.h>
#include <pluginterfaces/fst/aeffectx.h>

#include <dlfcn.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace veld::test
{
using Channels = std::vector<std::vector<float>>;

inline VstIntPtr vst2HostCallback (AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == vst2::host::version ? 2400 : 0;
}

// One VST2 instance of a file, opened on construction and closed on destruction.
class Vst2Instance
{
public:
    explicit Vst2Instance (const char* file, audioMasterCallback host = vst2HostCallback)
    {
        using Main = AEffect* (*) (audioMasterCallback);
        static std::map<std::string, Main> mains;
        auto& main = mains[file];
        if (main == nullptr)
            if (void* handle = dlopen (file, RTLD_NOW | RTLD_LOCAL))
                main = reinterpret_cast<Main> (dlsym (handle, "VSTPluginMain"));
        effect = main != nullptr ? main (host) : nullptr;
        if (effect != nullptr)
            dispatch (vst2::op::open);
    }

    ~Vst2Instance()
    {
        if (effect != nullptr)
            dispatch (vst2::op::close);
    }

    Vst2Instance (const Vst2Instance&) = delete;
    Vst2Instance& operator= (const Vst2Instance&) = delete;

    AEffect* operator->() const { return effect; }
    bool isOpen() const { return effect != nullptr; }

    VstIntPtr dispatch (int opcode, int index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return effect->dispatcher (effect, opcode, index, value, ptr, opt);
    }

    // A text query, read within the interface's limit for it.
    std::string text (int opcode, int index, std::size_t limit)
    {
        std::vector<char> buffer (256, '\0');
        dispatch (opcode, index, 0, buffer.data());
        return std::string (buffer.data(), strnlen (buffer.data(), limit));
    }

    void setParameter (int index, float value) { effect->setParameter (effect, index, value); }
    float getParameter (int index) { return effect->getParameter (effect, index); }

    // Proposes `ins` inputs and `outs` outputs; returns the plug-in's answer.
    VstIntPtr proposeArrangement (int ins, int outs)
    {
        const auto make = [] (int channels) {
            auto block = std::make_unique<char[]> (sizeof (VstSpeakerArrangement) + 8 * sizeof (VstSpeakerProperties));
            std::memset (block.get(), 0, sizeof (VstSpeakerArrangement) + 8 * sizeof (VstSpeakerProperties));
            auto* arrangement = reinterpret_cast<VstSpeakerArrangement*> (block.get());
            arrangement->type = channels == 1 ? vst2::arrangement::mono : channels == 2 ? vst2::arrangement::stereo : vst2::arrangement::empty;
            arrangement->numChannels = channels;
            for (int i = 0; i < channels; ++i)
                arrangement->speakers[i].type = channels == 1 ? vst2::speaker::mono : (i == 0 ? vst2::speaker::left : vst2::speaker::right);
            return block;
        };
        auto in = make (ins), out = make (outs);
        return dispatch (vst2::op::setSpeakerArrangement, 0, (VstIntPtr) in.get(), out.get());
    }

    std::vector<char> chunk()
    {
        void* data = nullptr;
        const auto size = dispatch (vst2::op::getChunk, 0, 0, &data);
        if (data == nullptr || size <= 0)
            return {};
        return std::vector<char> (static_cast<char*> (data), static_cast<char*> (data) + size);
    }

    void setChunk (std::vector<char> data)
    {
        dispatch (vst2::op::setChunk, 0, (VstIntPtr) data.size(), data.data());
    }

    void start (double rate, int blockSize)
    {
        dispatch (vst2::op::setSampleRate, 0, 0, nullptr, (float) rate);
        dispatch (vst2::op::setBlockSize, 0, blockSize);
        dispatch (vst2::op::mainsChanged, 0, 1);
    }

    // One block through processReplacing (float) or processDoubleReplacing (double) with separate
    // output buffers, each filled with `unwritten` first; returns the outputs.
    template <typename Sample = float>
    std::vector<std::vector<Sample>> process (const Channels& in, int outs, Sample unwritten = Sample (9))
    {
        const int n = in.empty() ? 0 : (int) in[0].size();
        std::vector<std::vector<Sample>> inputs, out ((size_t) outs, std::vector<Sample> ((size_t) n, unwritten));
        for (const auto& c : in)
            inputs.emplace_back (c.begin(), c.end());
        std::vector<Sample*> inPtrs, outPtrs;
        for (auto& c : inputs) inPtrs.push_back (c.data());
        for (auto& c : out) outPtrs.push_back (c.data());
        if constexpr (std::is_same_v<Sample, double>)
            effect->processDoubleReplacing (effect, inPtrs.data(), outPtrs.data(), n);
        else
            effect->processReplacing (effect, inPtrs.data(), outPtrs.data(), n);
        return out;
    }

private:
    AEffect* effect = nullptr;
};

// An AAX stand-in file, loaded once per test program.
inline const platform::AaxStandInModule* aaxModule (const char* file)
{
    static std::map<std::string, platform::AaxStandInModule*> modules;
    auto& module = modules[file];
    if (module == nullptr)
    {
        std::string error;
        module = platform::AaxStandInModule::load (file, error).release();
    }
    return module;
}

// One AAX stand-in instance of a file's component `nativeId`; null when it cannot be made.
inline std::unique_ptr<platform::AaxStandInInstance> aaxInstance (const char* file, std::uint32_t nativeId)
{
    const auto* module = aaxModule (file);
    const VeldAaxFactory* factory = nullptr;
    if (module == nullptr || module->entryPoints().getClassFactory (nativeId, &factory) != VELD_AAX_OK)
        return nullptr;
    return platform::AaxStandInInstance::create (*factory);
}

// One block through an AAX stand-in instance with separate output buffers; returns the outputs.
inline Channels render (platform::AaxStandInInstance& instance, const Channels& in, int outs)
{
    const int n = in.empty() ? 0 : (int) in[0].size();
    Channels out ((size_t) outs, std::vector<float> ((size_t) n, 7.0f));
    std::vector<const float*> inPtrs;
    std::vector<float*> outPtrs;
    for (auto& c : in) inPtrs.push_back (c.data());
    for (auto& c : out) outPtrs.push_back (c.data());
    instance.api().render (instance.get(), inPtrs.data(), outPtrs.data(), n);
    return out;
}

inline Channels noise (int channels, int n, unsigned seed)
{
    juce::Random random ((juce::int64) seed);
    Channels data ((size_t) channels, std::vector<float> ((size_t) n));
    for (auto& c : data)
        for (auto& s : c)
            s = random.nextFloat() * 2.0f - 1.0f;
    return data;
}
} // namespace veld::test
