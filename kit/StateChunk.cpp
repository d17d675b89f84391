#include "kit/StateChunk.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string_view>

namespace veld::kit
{
namespace
{
constexpr juce::uint32 chunkMagic = 0x21324356; // the framework's copyXmlToBinary framing

bool isSpace (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The framework's identifier characters; any byte of a multi-byte UTF-8 sequence counts too.
bool isNameChar (char c) noexcept
{
    const auto u = (unsigned char) c;
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-'
        || u == ':' || u == '.' || u >= 0x80;
}

char asciiLower (char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c;
}

bool equalsIgnoringCase (std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;

    for (std::size_t i = 0; i < a.size(); ++i)
        if (asciiLower (a[i]) != asciiLower (b[i]))
            return false;

    return true;
}

// A read position in the text. Every step moves forward, so each reader below is linear.
struct Cursor
{
    const char* p;
    const char* end;

    std::size_t left() const noexcept { return (std::size_t) (end - p); }
    char peek() const noexcept { return p < end ? *p : '\0'; }

    bool startsWith (std::string_view s) const noexcept
    {
        return left() >= s.size() && std::memcmp (p, s.data(), s.size()) == 0;
    }

    void skipSpace() noexcept
    {
        while (p < end && isSpace (*p))
            ++p;
    }

    // Moves past the next `s`; false when the text ends first.
    bool skipPast (std::string_view s) noexcept
    {
        const std::string_view rest (p, left());
        const auto at = rest.find (s);
        if (at == std::string_view::npos)
            return false;
        p += at + s.size();
        return true;
    }

    std::string_view readName() noexcept
    {
        const auto* start = p;
        while (p < end && isNameChar (*p))
            ++p;
        return { start, (std::size_t) (p - start) };
    }
};

// Skips white space, comments and processing instructions (the XML declaration among them).
bool skipMisc (Cursor& c) noexcept
{
    for (;;)
    {
        c.skipSpace();

        if (c.startsWith ("<!--"))
        {
            c.p += 4;
            if (! c.skipPast ("-->"))
                return false;
        }
        else if (c.startsWith ("<?"))
        {
            c.p += 2;
            if (! c.skipPast ("?>"))
                return false;
        }
        else
        {
            return true;
        }
    }
}

// name = "value" or name = 'value'. The value is the raw text between the quotes.
bool readAttribute (Cursor& c, std::string_view& name, std::string_view& value) noexcept
{
    name = c.readName();
    if (name.empty())
        return false;

    c.skipSpace();
    if (c.peek() != '=')
        return false;
    ++c.p;
    c.skipSpace();

    const char quote = c.peek();
    if (quote != '"' && quote != '\'')
        return false;
    ++c.p;

    const auto* close = static_cast<const char*> (std::memchr (c.p, quote, c.left()));
    if (close == nullptr)
        return false;

    value = { c.p, (std::size_t) (close - c.p) };
    c.p = close + 1;
    return true;
}

enum class TagEnd
{
    open,     // '>': content and an end tag follow
    empty,    // "/>"
    malformed // anything else, the text's end included
};

// Reads the attributes of a start tag whose name has been read, up to the tag's end.
template <typename OnAttribute>
TagEnd readTagRest (Cursor& c, OnAttribute&& onAttribute) noexcept
{
    for (;;)
    {
        c.skipSpace();

        if (c.startsWith ("/>"))
        {
            c.p += 2;
            return TagEnd::empty;
        }

        if (c.peek() == '>')
        {
            ++c.p;
            return TagEnd::open;
        }

        std::string_view name, value;
        if (! readAttribute (c, name, value))
            return TagEnd::malformed;

        onAttribute (name, value);
    }
}

// Walks an element's content up to its end tag. Nesting is a counter, not recursion, so no
// depth can exhaust the stack. False when the text ends first or a tag is malformed; the
// element's own end tag must carry its name exactly.
bool skipContent (Cursor& c, std::string_view elementName) noexcept
{
    std::size_t depth = 1;

    for (;;)
    {
        const auto* next = static_cast<const char*> (std::memchr (c.p, '<', c.left()));
        if (next == nullptr)
            return false;
        c.p = next;

        if (c.startsWith ("<!--"))
        {
            c.p += 4;
            if (! c.skipPast ("-->"))
                return false;
        }
        else if (c.startsWith ("<![CDATA["))
        {
            c.p += 9;
            if (! c.skipPast ("]]>"))
                return false;
        }
        else if (c.startsWith ("<?"))
        {
            c.p += 2;
            if (! c.skipPast ("?>"))
                return false;
        }
        else if (c.startsWith ("</"))
        {
            c.p += 2;
            const auto name = c.readName();
            c.skipSpace();
            if (name.empty() || c.peek() != '>')
                return false;
            ++c.p;

            if (--depth == 0)
                return name == elementName;
        }
        else
        {
            ++c.p;
            if (c.readName().empty())
                return false;

            const auto end = readTagRest (c, [] (std::string_view, std::string_view) {});
            if (end == TagEnd::malformed)
                return false;
            if (end == TagEnd::open)
                ++depth;
        }
    }
}

// Decodes the predefined and numeric character references into `out`; false for any other
// reference, a character outside ASCII (never part of a number) or a text longer than `out`.
bool decodeEntities (std::string_view raw, char* out, std::size_t capacity, std::size_t& length) noexcept
{
    length = 0;

    for (std::size_t i = 0; i < raw.size();)
    {
        char c = raw[i];

        if (c == '&')
        {
            const auto semicolon = raw.find (';', i);
            if (semicolon == std::string_view::npos)
                return false;

            const auto name = raw.substr (i + 1, semicolon - i - 1);
            i = semicolon + 1;

            if (name == "amp")       c = '&';
            else if (name == "lt")   c = '<';
            else if (name == "gt")   c = '>';
            else if (name == "quot") c = '"';
            else if (name == "apos") c = '\'';
            else if (name.size() >= 2 && name[0] == '#')
            {
                const bool hex = name[1] == 'x' || name[1] == 'X';
                const auto digits = name.substr (hex ? 2 : 1);
                unsigned code = 0;
                const auto [ptr, ec] = std::from_chars (digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
                if (digits.empty() || ec != std::errc() || ptr != digits.data() + digits.size() || code == 0 || code > 0x7f)
                    return false;
                c = (char) code;
            }
            else
            {
                return false;
            }
        }
        else
        {
            ++i;
        }

        if ((unsigned char) c > 0x7f || length == capacity)
            return false;
        out[length++] = c;
    }

    return true;
}

// The attribute text as a float: the whole text (surrounding white space aside) must be one
// decimal number, finite and within float range. Locale-independent.
std::optional<float> parseNumber (std::string_view raw) noexcept
{
    char text[128];
    std::size_t length = 0;
    if (! decodeEntities (raw, text, sizeof (text), length))
        return std::nullopt;

    const char* begin = text;
    const char* end = text + length;
    while (begin < end && isSpace (*begin))
        ++begin;
    while (end > begin && isSpace (end[-1]))
        --end;

    if (end - begin >= 2 && *begin == '+' && begin[1] != '-')
        ++begin;

    double value = 0.0;
    const auto [ptr, ec] = std::from_chars (begin, end, value);

    if (begin == end || ec != std::errc() || ptr != end || ! std::isfinite (value)
        || std::abs (value) > (double) std::numeric_limits<float>::max())
        return std::nullopt;

    return (float) value;
}
} // namespace

void writeStateChunk (const char* tag, std::initializer_list<StateAttribute> attributes, juce::MemoryBlock& dest)
{
    juce::XmlElement xml (tag);

    for (const auto& attribute : attributes)
        xml.setAttribute (attribute.name, (double) attribute.value);

    juce::AudioProcessor::copyXmlToBinary (xml, dest);
}

bool readStateElement (const char* text, std::size_t length, const char* tag, StateValue* values, std::size_t count) noexcept
{
    jassert (count <= maxStateValues);
    count = std::min (count, maxStateValues);

    for (std::size_t i = 0; i < count; ++i)
        values[i].value.reset();

    if (text == nullptr)
        return false;

    // The text ends at its first zero byte, as the framework's reader ends it.
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, length));
    Cursor c { text, zero != nullptr ? zero : text + length };

    if (! skipMisc (c) || c.peek() != '<')
        return false;
    ++c.p;

    const auto elementName = c.readName();
    if (! equalsIgnoringCase (elementName, tag))
        return false;

    // The first occurrence of each wanted name, ignoring case; read as numbers only once the
    // element has proved complete.
    std::array<std::string_view, maxStateValues> found {};
    std::array<bool, maxStateValues> seen {};

    const auto end = readTagRest (c, [&] (std::string_view name, std::string_view value) {
        for (std::size_t i = 0; i < count; ++i)
        {
            if (! seen[i] && equalsIgnoringCase (name, values[i].name))
            {
                seen[i] = true;
                found[i] = value;
            }
        }
    });

    if (end == TagEnd::malformed || (end == TagEnd::open && ! skipContent (c, elementName)))
        return false;

    for (std::size_t i = 0; i < count; ++i)
        if (seen[i])
            values[i].value = parseNumber (found[i]);

    return true;
}

bool readStateChunk (const void* data, int sizeInBytes, const char* tag, StateValue* values, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < std::min (count, maxStateValues); ++i)
        values[i].value.reset();

    // The framework's rule (more than 8 bytes, our magic, a positive length) and ours: a size
    // limit, checked before anything past the header is read, and a text no longer than the
    // data, since a chunk cut short could otherwise yield a value cut short.
    if (data == nullptr || sizeInBytes <= 8 || sizeInBytes > maxStateChunkBytes)
        return false;

    const auto* bytes = static_cast<const char*> (data);
    if (juce::ByteOrder::littleEndianInt (bytes) != chunkMagic)
        return false;

    const auto textLength = juce::ByteOrder::littleEndianInt (bytes + 4);
    if (textLength == 0 || textLength > (juce::uint32) (sizeInBytes - 8))
        return false;

    return readStateElement (bytes + 8, textLength, tag, values, count);
}
} // namespace veld::kit
