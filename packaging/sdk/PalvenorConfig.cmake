# find_package(Palvenor): the shell's plug-in SDK. Gives the target Palvenor::sdk (the C
# header palvenor/plugin.h) and
#   palvenor_add_plugin(NAME <name> SOURCES <files...> [LIBS <targets...>] [OUTPUT_DIRECTORY <dir>])
# which builds <name>.so, loadable by the shell, into the build folder of the directory that
# called find_package unless OUTPUT_DIRECTORY says otherwise.
get_filename_component(_palvenor_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET Palvenor::sdk)
    add_library(Palvenor::sdk INTERFACE IMPORTED)
    set_target_properties(Palvenor::sdk PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_palvenor_prefix}/include")
endif()
unset(_palvenor_prefix)
set(PALVENOR_PLUGIN_LINK Palvenor::sdk)
set(PALVENOR_PLUGIN_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
include("${CMAKE_CURRENT_LIST_DIR}/PalvenorAddPlugin.cmake")
