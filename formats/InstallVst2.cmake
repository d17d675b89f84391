# Copies one VST2 plug-in file to where Linux hosts look for it. The folder comes from the
# environment variable VELD_VST2_INSTALL_DIR when set at build time, else from the configured one.
if(DEFINED ENV{VELD_VST2_INSTALL_DIR} AND NOT "$ENV{VELD_VST2_INSTALL_DIR}" STREQUAL "")
    set(dest "$ENV{VELD_VST2_INSTALL_DIR}")
else()
    set(dest "${DEFAULT_DIR}")
endif()
file(MAKE_DIRECTORY "${dest}")
file(COPY "${PLUGIN_FILE}" DESTINATION "${dest}")
get_filename_component(name "${PLUGIN_FILE}" NAME)
message(STATUS "Installed ${dest}/${name}")
