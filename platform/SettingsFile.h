#pragma once

#include <string>
#include <vector>

// The text form of one settings key: one `name=value` line per value, UTF-8. In names and
// values a backslash, a newline, a carriage return and '=' are written as \\, \n, \r and \=,
// so any text round-trips and the first unescaped '=' ends the name.
namespace veld::platform::settings_file
{
struct Entry
{
    std::string name;
    std::string value;
};

// Reads every well-formed line, in file order; a name that comes again keeps its first place and
// takes the later value. Lines that are not valid UTF-8, hold a NUL byte, lack the '=', have an
// empty name or an unknown escape are skipped and counted in *garbledLines. Blank lines are
// skipped silently; a final line without its newline still counts. Linear in the text's length.
std::vector<Entry> parse (const std::string& text, int* garbledLines = nullptr);

// One line per entry, each ending in a newline.
std::string format (const std::vector<Entry>& entries);

// Sets `name` to `value` in place, or adds it at the end.
void set (std::vector<Entry>& entries, const std::string& name, const std::string& value);

// The value of `name`, or nullptr.
const std::string* find (const std::vector<Entry>& entries, const std::string& name);
} // namespace veld::platform::settings_file
