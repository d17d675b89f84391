// Helpers shared by the mono VU tests: a fresh process on an empty store, Veld Arlo's store
// written as Veld Arlo would have saved it, processors of either product, and Veld Arlo's signal
// generators and block runner.
#pragma once

#include "arlo/ArloHarness.h"
#include "arlom/MeterSettings.h"
#include "arlom/VeldArloMAudioProcessor.h"
#include "platform/WindowsRegistry.h"

#include <memory>

namespace veld::arlom::test
{
using veld::arlo::test::run;
using veld::arlo::test::sine;

// Both products' settings as a fresh host process sees them, on an empty store.
inline void freshProcess()
{
    MeterSettings::resetForTesting();
    veld::arlo::test::freshProcess();
}

// The store file both products meet in (Veld Arlo writes it, this product reads it).
inline juce::File storeFile()
{
    return veld::arlo::test::storeFile();
}

// Stores one of Veld Arlo's values by its name (vuType, vuReference, ...) as raw text.
inline void store (const char* valueName, const juce::String& text)
{
    veld::platform::WindowsRegistry::setValue (juce::String (veld::arlo::settingsTable.keyPath) + "\\" + valueName, text);
}

// A processor that accepts any channel counts, to reach the host cases the product's own layouts
// never produce (no input, three inputs).
using AnyLayoutProcessor = veld::test::AnyLayout<VeldArloMAudioProcessor>;

template <typename Processor = VeldArloMAudioProcessor>
std::unique_ptr<Processor> preparedProcessor (double rate = 44100.0, int ins = 2, int outs = 2, int blockSize = 512)
{
    return veld::arlo::test::preparedProcessor<Processor> (rate, ins, outs, blockSize);
}

// Everything a ballistic filter's coefficients depend on, for comparing two tunings exactly.
inline bool sameTuning (const veld::kit::CBiquad& a, const veld::kit::CBiquad& b)
{
    return a.sampleRate == b.sampleRate && a.frequency == b.frequency && a.q == b.q && a.a0 == b.a0 && a.a1 == b.a1
        && a.a2 == b.a2 && a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2;
}
} // namespace veld::arlom::test
