#pragma once

/* The host tool's view of the VST2 interface: FST's declarations, except the speaker arrangement.
   FST declares it with a flexible speaker array, while the framework's hosting code sizes its
   arrangement blocks by the struct as if it held eight speakers and then writes them: with FST's
   declaration that writes past the heap block. Here the struct holds eight fixed speakers, laid
   out exactly like FST's (which the plug-ins are built with). */

#define VstSpeakerArrangement VeldFstFlexibleSpeakerArrangement
#include <pluginterfaces/fst/aeffectx.h>
#undef VstSpeakerArrangement

typedef struct VeldHostSpeakerArrangement
{
    int type;
    int numChannels;
    VstSpeakerProperties speakers[8];
} VstSpeakerArrangement;

#ifdef __cplusplus
static_assert (__builtin_offsetof (VstSpeakerArrangement, numChannels) == __builtin_offsetof (VeldFstFlexibleSpeakerArrangement, numChannels),
               "speaker arrangement layout must match the plug-ins'");
static_assert (__builtin_offsetof (VstSpeakerArrangement, speakers) == __builtin_offsetof (VeldFstFlexibleSpeakerArrangement, speakers),
               "speaker arrangement layout must match the plug-ins'");
#endif
