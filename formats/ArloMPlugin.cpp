// Product entry of "Veld ArloM": its factory and its description, compiled into its plug-in files.
#include "arlom/VeldArloMAudioProcessor.h"
#include "formats/ThisPlugin.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new veld::arlom::VeldArloMAudioProcessor();
}

namespace veld::formats
{
const PluginDescription& thisPluginDescription()
{
    return arloMDescription();
}
} // namespace veld::formats
