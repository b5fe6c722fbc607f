# palvenor_add_plugin(NAME <name> SOURCES <files...> [LIBS <targets...>] [OUTPUT_DIRECTORY <dir>])
# A MODULE library named exactly <name>.so (no "lib" prefix), placed into
# PALVENOR_PLUGIN_OUTPUT_DIRECTORY unless OUTPUT_DIRECTORY says otherwise. Only GetDllForm,
# the SDK version and the plug-in kind are exported: the static libraries linked in stay
# private to the plug-in, so that its copies never stand in for the shell's own. The includer sets
# PALVENOR_PLUGIN_LINK (the SDK targets every plug-in links) and the default output folder.
function(palvenor_add_plugin)
    cmake_parse_arguments(ARG "" "NAME;OUTPUT_DIRECTORY" "SOURCES;LIBS" ${ARGN})
    if(NOT ARG_NAME)
        message(FATAL_ERROR "palvenor_add_plugin: NAME is required")
    endif()
    if(NOT ARG_OUTPUT_DIRECTORY)
        set(ARG_OUTPUT_DIRECTORY "${PALVENOR_PLUGIN_OUTPUT_DIRECTORY}")
    endif()
    add_library(${ARG_NAME} MODULE ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${PALVENOR_PLUGIN_LINK} ${ARG_LIBS})
    set_target_properties(${ARG_NAME} PROPERTIES
        PREFIX ""
        SUFFIX ".so"
        OUTPUT_NAME "${ARG_NAME}"
        LIBRARY_OUTPUT_DIRECTORY "${ARG_OUTPUT_DIRECTORY}"
        C_VISIBILITY_PRESET hidden
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    target_link_options(${ARG_NAME} PRIVATE "LINKER:--exclude-libs,ALL" "LINKER:--no-undefined")
endfunction()
