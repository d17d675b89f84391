// Product entry of "Veld CorraM": its factory and its description, compiled into its plug-in files.
#include "corram/VeldCorraMAudioProcessor.h"
#include "formats/ThisPlugin.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new veld::corram::VeldCorraMAudioProcessor();
}

namespace veld::formats
{
const PluginDescription& thisPluginDescription()
{
    return corraMDescription();
}
} // namespace veld::formats
