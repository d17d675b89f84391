# The framework's modules are compiled once into static libraries that every product library,
# plug-in file, tool and test links, so each plug-in file adds only its wrapper and product code.

set(VELD_JUCE_DEFINITIONS
    JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_USE_XRANDR=1
    JUCE_USE_XINERAMA=1)

set(VELD_JUCE_MODULES
    juce::juce_core juce::juce_events juce::juce_data_structures juce::juce_graphics
    juce::juce_gui_basics juce::juce_gui_extra juce::juce_audio_basics juce::juce_audio_formats
    juce::juce_audio_processors)

# veld_add_juce_modules(<name> [DEFINITIONS ...] [INCLUDES ...] [LINK ...])
function(veld_add_juce_modules name)
    cmake_parse_arguments(ARG "" "" "DEFINITIONS;INCLUDES;LINK" ${ARGN})
    add_library(${name} STATIC)
    target_link_libraries(${name} PRIVATE ${VELD_JUCE_MODULES} juce::pkgconfig_JUCE_IMG_LINUX_DEPS ${ARG_LINK}
                          PUBLIC juce::juce_recommended_config_flags)
    target_compile_definitions(${name} PUBLIC ${VELD_JUCE_DEFINITIONS} ${ARG_DEFINITIONS})
    if(ARG_INCLUDES)
        target_include_directories(${name} PRIVATE ${ARG_INCLUDES})
    endif()
    # Line tables only for the framework's own code: backtraces keep file and line, and its large
    # module files compile about a third faster than with full debug information.
    target_compile_options(${name} PRIVATE -g1)
    # Hand the modules' include paths and definitions on, but not their sources.
    target_include_directories(${name} INTERFACE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${name} INTERFACE $<TARGET_PROPERTY:${name},COMPILE_DEFINITIONS>)
    set_target_properties(${name} PROPERTIES
        POSITION_INDEPENDENT_CODE ON
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# For the plug-ins, products, tests and tools that do not host plug-ins.
veld_add_juce_modules(veld_juce)

# For the host tool, which loads VST2 plug-ins through the framework's hosting code. The VST2
# declarations come from the host's own shim (see tools/host/vst2_shim). Built only with the tool.
# Debian's framework package reads FLAC and Ogg Vorbis through the system codec libraries, which the
# tool's WAV reading pulls in with the rest of the codecs.
find_package(PkgConfig REQUIRED)
pkg_check_modules(VELD_AUDIO_CODECS REQUIRED IMPORTED_TARGET flac vorbisenc vorbisfile vorbis ogg)
veld_add_juce_modules(veld_juce_host
    DEFINITIONS JUCE_PLUGINHOST_VST=1 VST_LOGGING=0
    INCLUDES "${PROJECT_SOURCE_DIR}/tools/host/vst2_shim"
    LINK PkgConfig::VELD_AUDIO_CODECS)
set_target_properties(veld_juce_host PROPERTIES EXCLUDE_FROM_ALL ON)
# FST announces its guessed values with #warning.
target_compile_options(veld_juce_host PRIVATE -Wno-cpp)
