#pragma once

/* Our own stand-in for the AAX plug-in interface.

   No AAX SDK exists for Linux and no Linux host loads AAX plug-ins, so our ".aaxplugin" files
   speak this small C interface instead, under the seven ACF entry-point names. Only the project's
   own host (tools/host) loads them. Plain C types only: host and plug-in each carry their own copy
   of the framework, and nothing but these structs and function pointers crosses between them.

   Strings are UTF-8 and always terminated. Every call returns a VeldAaxResult unless noted. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VELD_AAX_INTERFACE_VERSION ((uint64_t) 0x0001000000000000ull) /* 1.0 */

typedef int32_t VeldAaxResult;

enum
{
    VELD_AAX_OK = 0,
    VELD_AAX_ERROR_NULL_OBJECT = -1,  /* a pointer the call needs was null */
    VELD_AAX_ERROR_UNKNOWN_ID = -2,   /* no component or parameter with that id */
    VELD_AAX_ERROR_BAD_SIZE = -3,     /* struct or buffer too small */
    VELD_AAX_ERROR_NOT_STARTED = -4,  /* ACFStartup has not run */
    VELD_AAX_ERROR_BUSY = -5,         /* instances are still alive */
    VELD_AAX_ERROR_FAILED = -6,       /* the plug-in could not do it */
    VELD_AAX_ERROR_BAD_VALUE = -7     /* a value outside 0..1 or not a number */
};

#define VELD_AAX_TEXT_SIZE 128
#define VELD_AAX_ID_SIZE 32
#define VELD_AAX_MAX_COMPONENTS 8

/* Stem formats: the channel layout of one side of a component. */
enum
{
    VELD_AAX_STEM_NONE = 0,
    VELD_AAX_STEM_MONO = 1,
    VELD_AAX_STEM_STEREO = 2
};

/* What a component's processing routine declares it uses. */
enum
{
    VELD_AAX_FIELD_AUDIO_IN = 1 << 0,
    VELD_AAX_FIELD_AUDIO_OUT = 1 << 1,
    VELD_AAX_FIELD_BUFFER_LENGTH = 1 << 2,
    VELD_AAX_FIELD_BYPASS_PORT = 1 << 3,
    VELD_AAX_FIELD_PRIVATE_DATA = 1 << 4
};

/* One channel configuration of the effect. */
typedef struct VeldAaxComponent
{
    uint32_t manufacturerId; /* four-character codes, first character in the top byte */
    uint32_t productId;
    uint32_t nativeId;
    int32_t inputStem;       /* VELD_AAX_STEM_... */
    int32_t outputStem;
    int32_t inputChannels;
    int32_t outputChannels;
    int32_t bypassAllowed;   /* 0 or 1 */
    uint32_t fields;         /* VELD_AAX_FIELD_... */
} VeldAaxComponent;

typedef struct VeldAaxEffect
{
    char description[VELD_AAX_TEXT_SIZE];
    char name[VELD_AAX_TEXT_SIZE];
    int32_t category;
    int32_t numComponents;
    VeldAaxComponent components[VELD_AAX_MAX_COMPONENTS];
} VeldAaxEffect;

/* Filled by ACFRegisterPlugin. The host sets structSize to sizeof (VeldAaxCollection). */
typedef struct VeldAaxCollection
{
    uint32_t structSize;
    char effectIdentifier[VELD_AAX_TEXT_SIZE];
    char manufacturerName[VELD_AAX_TEXT_SIZE];
    char packageNames[2][VELD_AAX_TEXT_SIZE];
    uint32_t packageVersion; /* 0x00MMmmrr */
    VeldAaxEffect effect;
} VeldAaxCollection;

enum
{
    VELD_AAX_PARAMETER_CONTINUOUS = 1 << 0,
    VELD_AAX_PARAMETER_AUTOMATABLE = 1 << 1,
    VELD_AAX_PARAMETER_BYPASS = 1 << 2
};

typedef struct VeldAaxParameterInfo
{
    char id[VELD_AAX_ID_SIZE];
    char name[VELD_AAX_TEXT_SIZE];
    uint32_t flags;          /* VELD_AAX_PARAMETER_... */
    int32_t numSteps;        /* 0 for continuous values */
    double defaultValue;     /* normalised 0..1 */
} VeldAaxParameterInfo;

typedef struct VeldAaxInstance VeldAaxInstance;

/* Creates and drives instances of one component. Every instance owns one processor. The host
   calls everything but render on one thread of its choosing; render runs on its audio thread.
   Newer fields may be appended: a host reads only what structSize covers. */
typedef struct VeldAaxFactory
{
    uint32_t structSize;
    uint32_t nativeId;
    int32_t inputChannels;
    int32_t outputChannels;

    /* Null when the processor could not be created. */
    VeldAaxInstance* (*create) (void);
    void (*destroy) (VeldAaxInstance*);

    /* Prepares the processor; render prepares it again whenever the block size changes. */
    VeldAaxResult (*initialise) (VeldAaxInstance*, double sampleRate, int32_t maxBlockSize);

    int32_t (*getNumParameters) (VeldAaxInstance*);
    VeldAaxResult (*getParameterInfo) (VeldAaxInstance*, int32_t index, VeldAaxParameterInfo* info);
    VeldAaxResult (*getParameterValue) (VeldAaxInstance*, const char* id, double* value);
    VeldAaxResult (*setParameterValue) (VeldAaxInstance*, const char* id, double value);
    /* The text the host shows for a value of the parameter. */
    VeldAaxResult (*getParameterText) (VeldAaxInstance*, const char* id, double value, char* text, int32_t size);

    /* inputs has inputChannels pointers, outputs outputChannels; buffers may be the same. */
    void (*render) (VeldAaxInstance*, const float* const* inputs, float* const* outputs, int32_t numSamples);

    /* State chunk: its size, then a copy into the host's buffer (returns the bytes written or 0). */
    int32_t (*getChunkSize) (VeldAaxInstance*);
    int32_t (*getChunk) (VeldAaxInstance*, void* data, int32_t capacity);
    VeldAaxResult (*setChunk) (VeldAaxInstance*, const void* data, int32_t size);
} VeldAaxFactory;

/* The entry points, exported under these names by every .aaxplugin file. */
typedef VeldAaxResult (*VeldAaxStartupFn) (void);
typedef VeldAaxResult (*VeldAaxShutdownFn) (void);
typedef VeldAaxResult (*VeldAaxGetSdkVersionFn) (uint64_t* version);
typedef VeldAaxResult (*VeldAaxRegisterPluginFn) (VeldAaxCollection* collection);
typedef VeldAaxResult (*VeldAaxRegisterComponentFn) (uint32_t nativeId, VeldAaxComponent* component);
typedef VeldAaxResult (*VeldAaxGetClassFactoryFn) (uint32_t nativeId, const VeldAaxFactory** factory);
typedef VeldAaxResult (*VeldAaxCanUnloadNowFn) (void); /* VELD_AAX_OK, or VELD_AAX_ERROR_BUSY */

#ifdef __cplusplus
}
#endif
