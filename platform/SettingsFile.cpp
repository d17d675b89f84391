/*
 * Converts between settings text and an ordered list of name/value entries. parse splits the text
 * at newlines, drops one trailing carriage return and skips blank lines, then hands each line to
 * parseLine. parseLine rejects NUL bytes and invalid UTF-8, then calls unescape twice: once
 * stopping at the first unescaped '=' for the name, once to the line's end for the value. format
 * writes entries back through appendEscaped. set and find scan the vector from the front.
 */
#include "platform/SettingsFile.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <unordered_map>

namespace veld::platform::settings_file
{
namespace
{
void appendEscaped (std::string& out, const std::string& text)
{
    for (const char c : text)
    {
        switch (c)
        {
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '=': out += "\\="; break;
            default: out += c; break;
        }
    }
}

// Unescapes line[begin, end); stops early at an unescaped '=' when `stopAtEquals` is set and
// leaves `end` there. Empty optional for an unknown or cut-off escape.
std::optional<std::string> unescape (const std::string& line, size_t begin, size_t& end, bool stopAtEquals)
{
    std::string out;
    for (size_t i = begin; i < end; ++i)
    {
        const char c = line[i];
        if (c == '=' && stopAtEquals)
        {
            end = i;
            return out;
        }
        if (c != '\\')
        {
            out += c;
            continue;
        }
        // A backslash with nothing after it in the range, as in the value "a\", makes the line
        // unreadable.
        if (++i == end)
            return std::nullopt;
        switch (line[i])
        {
            case '\\': out += '\\'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case '=': out += '='; break;
            default: return std::nullopt;
        }
    }
    return out;
}

std::optional<Entry> parseLine (const std::string& line)
{
    if (line.find ('\0') != std::string::npos
        || ! juce::CharPointer_UTF8::isValidString (line.data(), static_cast<int> (line.size())))
        return std::nullopt;

    // nameEnd still equal to line.size() afterwards means no unescaped '=' was found; "=x" is
    // rejected too, for its empty name.
    size_t nameEnd = line.size();
    auto name = unescape (line, 0, nameEnd, true);
    if (! name || name->empty() || nameEnd == line.size())
        return std::nullopt;

    size_t valueEnd = line.size();
    // The value starts one past the '='; "a\=b=c=d" gives the name "a=b" and the value "c=d".
    auto value = unescape (line, nameEnd + 1, valueEnd, false);
    if (! value)
        return std::nullopt;

    return Entry { std::move (*name), std::move (*value) };
}
} // namespace

std::vector<Entry> parse (const std::string& text, int* garbledLines)
{
    // One pass over the text; a name seen before is found through the index, so the whole parse
    // stays linear in the text's length however many lines it has.
    std::vector<Entry> entries;
    std::unordered_map<std::string, size_t> indexOf;
    int garbled = 0;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find ('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr (start, end - start);
        // After the last newline, start equals text.size(), so text ending in a newline yields no
        // extra empty line.
        start = end + 1;

        if (! line.empty() && line.back() == '\r') // tolerate a hand edit with CRLF
            line.pop_back();
        if (line.empty())
            continue;

        auto entry = parseLine (line);
        if (! entry)
        {
            ++garbled;
            continue;
        }

        // A repeated name keeps its first position but takes the later value; "a=1\nb=2\na=3"
        // gives a=3 then b=2.
        if (const auto known = indexOf.find (entry->name); known != indexOf.end())
        {
            entries[known->second].value = std::move (entry->value);
        }
        else
        {
            indexOf.emplace (entry->name, entries.size());
            entries.push_back (std::move (*entry));
        }
    }
    if (garbledLines != nullptr)
        *garbledLines = garbled;
    return entries;
}

std::string format (const std::vector<Entry>& entries)
{
    std::string out;
    for (const auto& e : entries)
    {
        appendEscaped (out, e.name);
        out += '=';
        appendEscaped (out, e.value);
        out += '\n';
    }
    return out;
}

// Only the first entry with this name is changed, and parse never leaves duplicates.
void set (std::vector<Entry>& entries, const std::string& name, const std::string& value)
{
    for (auto& e : entries)
    {
        if (e.name == name)
        {
            e.value = value;
            return;
        }
    }
    entries.push_back ({ name, value });
}

// The pointer points into the vector, so anything that makes the vector reallocate, such as set
// adding an entry, invalidates it.
const std::string* find (const std::vector<Entry>& entries, const std::string& name)
{
    for (const auto& e : entries)
        if (e.name == name)
            return &e.value;
    return nullptr;
}
} // namespace veld::platform::settings_file
