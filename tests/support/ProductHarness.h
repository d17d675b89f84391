// The pieces every product's test harness builds on: a fresh process on an empty store, the
// store file, a processor that takes any channel counts, and a prepared processor.
#pragma once

#include "support/TestSupport.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

namespace veld::test
{
// The settings as a fresh host process sees them, on an empty store.
template <typename Settings>
void freshProcessWith()
{
    Settings::resetForTesting();
    clearConfigHome();
}

// The store file a product keeps under its key (e.g. "VELDARLO").
inline juce::File storeFileOf (const char* key)
{
    return configHome().getChildFile ("Veld-works").getChildFile (key);
}

// The processor, accepting any channel counts, to reach host cases the product's own layouts
// never produce.
template <typename Processor>
struct AnyLayout : Processor
{
    bool isBusesLayoutSupported (const juce::AudioProcessor::BusesLayout&) const override { return true; }
};

template <typename Processor>
std::unique_ptr<Processor> prepared (double rate, int ins, int outs, int blockSize)
{
    auto p = std::make_unique<Processor>();
    p->setPlayConfigDetails (ins, outs, rate, blockSize);
    p->prepareToPlay (rate, blockSize);
    return p;
}
} // namespace veld::test
