#pragma once

// Builds the AAX stand-in description of a product: one component per channel configuration in
// the product's order, native ids 'jcaa', 'jcab', ... by position.

#include "formats/PluginDescription.h"
#include "platform/AaxStandIn.h"

namespace veld::formats
{
// VELD_AAX_ERROR_NULL_OBJECT for a null collection (nothing is written),
// VELD_AAX_ERROR_BAD_SIZE when structSize is too small.
VeldAaxResult describeAaxCollection (const PluginDescription&, VeldAaxCollection* collection);

// The component of the configuration with that native id; VELD_AAX_ERROR_UNKNOWN_ID for others.
VeldAaxResult describeAaxComponent (const PluginDescription&, std::uint32_t nativeId, VeldAaxComponent* component);

// Position of the configuration that a native id names, or -1.
int aaxConfigurationIndex (const PluginDescription&, std::uint32_t nativeId);
} // namespace veld::formats
