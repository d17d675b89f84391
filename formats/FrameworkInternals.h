#pragma once

// The one place a plug-in file reaches into the framework past its module headers: two files
// the framework's own plug-in wrappers compile in, which our AAX stand-in needs as they do. A
// framework upgrade that moves or changes them breaks the build here and nowhere else.
//
// - format_types/juce_LegacyAudioParameter.cpp: LegacyAudioParametersWrapper, the processor's
//   parameters (the indexed legacy ones included) as parameter objects. A source file of the
//   module's internals, not a header; it holds only classes defined in place, so the framework's
//   wrappers and this file may each include it into the same plug-in file.
// - utility/juce_CreatePluginFilter.h: createPluginFilterOfType, which calls the product's
//   createPluginFilter with the wrapper type set for the processor's constructor to see.

#include <juce_audio_processors/juce_audio_processors.h>

#if JUCE_MAJOR_VERSION != 7
 #error "written against the framework's version 7 internals: check the two includes below"
#endif

#include <juce_audio_processors/format_types/juce_LegacyAudioParameter.cpp>
#include <juce_audio_plugin_client/utility/juce_CreatePluginFilter.h>
