// Cost of reading a state chunk: our own chunk, the worst chunks the size limit lets through,
// and the element reader alone on texts far beyond the limit (its cost per byte stays flat).
#include "kit/StateChunk.h"

#include <benchmark/benchmark.h>

#include <array>
#include <string>

namespace
{
juce::MemoryBlock framed (const std::string& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) xml.size());
    out.write (xml.data(), xml.size());
    out.writeByte (0);
    out.flush();
    return block;
}

std::string attributes (int count)
{
    std::string r;
    for (int i = 0; i < count; ++i)
        r += " a" + std::to_string (i) + "='1'";
    return r;
}

std::string nested (int depth)
{
    std::string r = "<VELDARLOsettings hold=\"0.5\">";
    for (int i = 0; i < depth; ++i)
        r += "<a>";
    for (int i = 0; i < depth; ++i)
        r += "</a>";
    return r + "</VELDARLOsettings>";
}

void readChunk (benchmark::State& state, const std::string& xml)
{
    const auto block = framed (xml);
    for (auto _ : state)
    {
        std::array<veld::kit::StateValue, 2> values { { { "hold" }, { "LRMS" } } };
        benchmark::DoNotOptimize (veld::kit::readStateChunk (block.getData(), (int) block.getSize(), "VELDARLOsettings", values));
        benchmark::DoNotOptimize (values);
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) block.getSize());
}

void BM_StateChunkOurs (benchmark::State& state)
{
    readChunk (state, "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VELDARLOsettings hold=\"0.5\" LRMS=\"1.0\"/>");
}

// Just under the limit: about 400 attributes, or about 570 levels of nesting.
void BM_StateChunkManyAttributesAtLimit (benchmark::State& state)
{
    readChunk (state, "<VELDARLOsettings" + attributes (400) + " hold=\"0.5\" LRMS=\"1\"/>");
}

void BM_StateChunkDeepAtLimit (benchmark::State& state) { readChunk (state, nested (570)); }

// 50,000 attributes (about 600 KB): refused by the size limit before any parsing.
void BM_StateChunkFiftyThousandAttributes (benchmark::State& state)
{
    readChunk (state, "<VELDARLOsettings" + attributes (50000) + " hold=\"0.5\"/>");
}

// The element reader alone over growing attribute lists and depths: linear if the time per
// byte stays the same for every size.
void BM_StateElementAttributes (benchmark::State& state)
{
    const auto xml = "<T" + attributes ((int) state.range (0)) + " hold=\"0.5\"/>";
    for (auto _ : state)
    {
        std::array<veld::kit::StateValue, 1> values { { { "hold" } } };
        benchmark::DoNotOptimize (veld::kit::readStateElement (xml.data(), xml.size(), "T", values.data(), 1));
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) xml.size());
}

void BM_StateElementDepth (benchmark::State& state)
{
    const auto xml = nested ((int) state.range (0));
    for (auto _ : state)
    {
        std::array<veld::kit::StateValue, 1> values { { { "hold" } } };
        benchmark::DoNotOptimize (veld::kit::readStateElement (xml.data(), xml.size(), "VELDARLOsettings", values.data(), 1));
    }
    state.SetBytesProcessed (state.iterations() * (int64_t) xml.size());
}
} // namespace

BENCHMARK (BM_StateChunkOurs);
BENCHMARK (BM_StateChunkManyAttributesAtLimit);
BENCHMARK (BM_StateChunkDeepAtLimit);
BENCHMARK (BM_StateChunkFiftyThousandAttributes);
BENCHMARK (BM_StateElementAttributes)->RangeMultiplier (10)->Range (500, 50000);
BENCHMARK (BM_StateElementDepth)->RangeMultiplier (10)->Range (500, 50000);
