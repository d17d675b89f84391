#pragma once

// The product a plug-in file carries: each product's entry file (for example ArloPlugin.cpp)
// defines this next to its createPluginFilter, and the format layers read it.

#include "formats/PluginDescription.h"

namespace veld::formats
{
const PluginDescription& thisPluginDescription();
}
