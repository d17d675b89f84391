#pragma once

/* The host tool's view of the VST2 interface: FST's declarations, except two structs whose blocks
   a host allocates and the plug-in fills in.
   - The speaker arrangement: FST declares it with a flexible speaker array, while the framework's
     hosting code sizes its arrangement blocks by the struct as if it held eight speakers and then
     writes them: with FST's declaration that writes past the heap block. Here it holds eight fixed
     speakers.
   - The pin properties: FST's struct ends with the 8-byte short label, while the framework's
     plug-in wrapper writes up to 9 bytes there (a label of 8 characters and its terminator), which
     a host's block of FST's size does not hold. Here reserved bytes follow, as hosts give.
   Both are laid out exactly like FST's (which the plug-ins are built with) where FST declares them. */

#define VstSpeakerArrangement VeldFstFlexibleSpeakerArrangement
#define VstPinProperties VeldFstPinProperties
#include <pluginterfaces/fst/aeffectx.h>
#undef VstSpeakerArrangement
#undef VstPinProperties

typedef struct VeldHostSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

typedef struct VeldHostPinProperties
{
    char label[64];
    int flags;
    int arrangementType;
    char shortLabel[8];
    char reserved[48];
} VstPinProperties;

#ifdef __cplusplus
static_assert (__builtin_offsetof (VstSpeakerArrangement, numChannels) == __builtin_offsetof (VeldFstFlexibleSpeakerArrangement, numChannels),
               "speaker arrangement layout must match the plug-ins'");
static_assert (__builtin_offsetof (VstSpeakerArrangement, speakers) == __builtin_offsetof (VeldFstFlexibleSpeakerArrangement, speakers),
               "speaker arrangement layout must match the plug-ins'");
static_assert (__builtin_offsetof (VstPinProperties, flags) == __builtin_offsetof (VeldFstPinProperties, flags)
                   && __builtin_offsetof (VstPinProperties, arrangementType) == __builtin_offsetof (VeldFstPinProperties, arrangementType)
                   && __builtin_offsetof (VstPinProperties, shortLabel) == __builtin_offsetof (VeldFstPinProperties, shortLabel),
               "pin properties layout must match the plug-ins'");
#endif
