// Product entry of "Veld Corra": its factory and its description, compiled into its plug-in files.
#include "corra/VeldCorraAudioProcessor.h"
#include "formats/ThisPlugin.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new veld::corra::VeldCorraAudioProcessor();
}

namespace veld::formats
{
const PluginDescription& thisPluginDescription()
{
    return corraDescription();
}
} // namespace veld::formats
