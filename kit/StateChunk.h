#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>

// The host state chunk every product saves in the host's project: one XML element with the
// product's tag and a few numeric attributes, in the framework's binary framing (4-byte
// little-endian magic 0x21324356, 4-byte little-endian text length, UTF-8 text, a zero byte).
//
// Hosts hand back whatever a project file holds, so reading trusts nothing: it refuses chunks
// over a size limit, reads only the document element (no tree is built; nesting below it is
// counted, never recursed into), in one pass over the text, and ignores a chunk whose element is
// not complete. The tag and attribute names are compared ignoring ASCII case.
//
// Thread: any host thread; no shared state. Allocates nothing while reading.
namespace veld::kit
{
// Our chunks are under 200 bytes (a 38-byte XML declaration, a short tag, two attributes of at
// most ~25 characters each, 9 framing bytes). 4 KiB leaves room twenty times over for a host or
// tool that re-indents the XML or adds a comment, while a chunk built to make the reader work
// (deep nesting, thousands of attributes) costs at most a few microseconds.
constexpr int maxStateChunkBytes = 4096;

// The most attributes one product reads.
constexpr std::size_t maxStateValues = 8;

struct StateAttribute
{
    const char* name;
    float value;
};

// Builds the element (attributes in the given order, each the framework's decimal text of the
// float widened to double) and packs it with the framework's copyXmlToBinary.
void writeStateChunk (const char* tag, std::initializer_list<StateAttribute> attributes, juce::MemoryBlock& dest);

// One attribute to read. After a read, `value` holds the attribute's number when its first
// occurrence is present and its whole text (entities decoded, surrounding white space aside) is a
// finite decimal number within float range; otherwise it is empty, and the caller keeps its value.
struct StateValue
{
    const char* name;
    std::optional<float> value {};
};

// Reads a chunk as a host hands it back. False (and every value empty) when the chunk is refused:
// no data, at most 8 bytes, over maxStateChunkBytes, another magic, a text length of 0 or beyond
// the data, or a text that is not one complete element with the tag (ignoring case).
bool readStateChunk (const void* data, int sizeInBytes, const char* tag, StateValue* values, std::size_t count) noexcept;

template <std::size_t N>
bool readStateChunk (const void* data, int sizeInBytes, const char* tag, std::array<StateValue, N>& values) noexcept
{
    static_assert (N <= maxStateValues);
    return readStateChunk (data, sizeInBytes, tag, values.data(), N);
}

// The element reader behind readStateChunk, on the XML text alone and without the size limit:
// the text ends at `length` bytes or at its first zero byte. Linear in the text's length.
bool readStateElement (const char* text, std::size_t length, const char* tag, StateValue* values, std::size_t count) noexcept;
} // namespace veld::kit
