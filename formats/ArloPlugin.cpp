// Product entry of "Veld Arlo": its factory and its description, compiled into its plug-in files.
#include "arlo/VeldArloAudioProcessor.h"
#include "formats/ThisPlugin.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new veld::arlo::VeldArloAudioProcessor();
}

namespace veld::formats
{
const PluginDescription& thisPluginDescription()
{
    return arloDescription();
}
} // namespace veld::formats
