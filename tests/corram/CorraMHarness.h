// Helpers shared by the mono PPM tests: a fresh process on an empty store, Veld Corra's store
// written as Veld Corra would have saved it, processors of this product, and Veld Corra's signal
// generators and block runners.
#pragma once

#include "corra/CorraHarness.h"
#include "corram/MeterSettings.h"
#include "corram/VeldCorraMAudioProcessor.h"
#include "platform/WindowsRegistry.h"

#include <memory>

namespace veld::corram::test
{
using veld::corra::test::alternating;
using veld::corra::test::run;
using veld::corra::test::runBlock;
using veld::corra::test::silence;
using veld::corra::test::sine;

// Both products' settings as a fresh host process sees them, on an empty store.
inline void freshProcess()
{
    MeterSettings::resetForTesting();
    veld::corra::test::freshProcess();
}

// The store file both products meet in (Veld Corra writes it, this product reads it).
inline juce::File storeFile()
{
    return veld::corra::test::storeFile();
}

// Stores one of Veld Corra's values by its name (corraReference, corraOver, ...) as raw text.
inline void store (const char* valueName, const juce::String& text)
{
    veld::platform::WindowsRegistry::setValue (juce::String (veld::corra::settingsTable.keyPath) + "\\" + valueName, text);
}

// A processor that accepts any channel counts, to reach host cases the product's own layouts
// never produce (no input, three inputs, four outputs).
using AnyLayoutProcessor = veld::test::AnyLayout<VeldCorraMAudioProcessor>;

template <typename Processor = VeldCorraMAudioProcessor>
std::unique_ptr<Processor> preparedProcessor (double rate = 44100.0, int ins = 2, int outs = 2, int blockSize = 512)
{
    return veld::corra::test::preparedProcessor<Processor> (rate, ins, outs, blockSize);
}
} // namespace veld::corram::test
