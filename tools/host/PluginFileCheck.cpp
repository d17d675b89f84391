#include "PluginFileCheck.h"
#include "HostedPlugin.h"

#include <elf.h>

namespace veld::host
{
namespace
{
// A truncated or damaged library can make the dynamic loader map pages past the end of the file,
// and the process dies on the first touch (SIGBUS). So the ELF headers are checked first: the
// file must be a 64-bit x86-64 shared object whose tables and loaded segments lie inside it.
juce::String checkElf (const juce::File& file)
{
    const auto name = file.getFullPathName();
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return "cannot read " + name;

    const auto size = (juce::uint64) in.getTotalLength();
    Elf64_Ehdr header {};
    if (in.read (&header, sizeof (header)) != (int) sizeof (header) || std::memcmp (header.e_ident, ELFMAG, SELFMAG) != 0)
        return name + " is not a plug-in file (not a shared library)";

    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_machine != EM_X86_64)
        return name + " is a plug-in file for another machine (not 64-bit x86)";

    if (header.e_type != ET_DYN)
        return name + " is not a plug-in file (not a shared library)";

    const auto fits = [size] (juce::uint64 offset, juce::uint64 length) { return offset <= size && length <= size - offset; };

    if (header.e_phentsize != sizeof (Elf64_Phdr) || header.e_phnum == 0
        || ! fits (header.e_phoff, (juce::uint64) header.e_phnum * sizeof (Elf64_Phdr))
        || (header.e_shnum != 0 && ! fits (header.e_shoff, (juce::uint64) header.e_shnum * header.e_shentsize)))
        return name + " is broken: its ELF tables lie outside the file";

    for (int i = 0; i < header.e_phnum; ++i)
    {
        Elf64_Phdr segment {};
        if (! in.setPosition ((juce::int64) (header.e_phoff + (juce::uint64) i * sizeof (Elf64_Phdr)))
            || in.read (&segment, sizeof (segment)) != (int) sizeof (segment))
            return name + " is broken: cannot read its program headers";

        if (segment.p_type == PT_LOAD && ! fits (segment.p_offset, segment.p_filesz))
            return name + " is broken: it is shorter than its contents (truncated?)";
    }

    return {};
}
} // namespace

juce::String checkPluginFile (const juce::File& file)
{
    if (! file.exists())
        return "no such file: " + file.getFullPathName();

    if (file.isDirectory())
        return file.getFullPathName() + " is a folder, not a plug-in file";

    return checkElf (file);
}

std::unique_ptr<HostedPlugin> openPlugin (const juce::File& file, juce::String& error)
{
    if (error = checkPluginFile (file); error.isNotEmpty())
        return nullptr;

    if (file.hasFileExtension (".aaxplugin"))
        return openAaxStandInPlugin (file, error);

    return openVst2Plugin (file, error);
}
} // namespace veld::host
