# One interface target with the build settings every target of the project links:
# pv_build_flags (language level, Qt defines, warnings) alone for plug-ins, which see only
# the SDK's headers, and pv_common_config for everything else. Neither adds an include
# folder: a library of src/ exports its own (pv_export_include_folder), and a target sees
# the folders of the libraries it links, so an include that runs up a layer does not compile.
add_library(pv_build_flags INTERFACE)
target_compile_features(pv_build_flags INTERFACE cxx_std_20)
# No implicit conversions between text and bytes or URLs in the product's code: each says
# its encoding. Tests and benchmarks, whose tables are literals, lift them
# (pv_allow_literal_text below).
target_compile_definitions(pv_build_flags INTERFACE
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING)
target_compile_options(pv_build_flags INTERFACE -Wall -Wextra -Wshadow
    $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor -Woverloaded-virtual>)
if(PALVENOR_WERROR)
    target_compile_options(pv_build_flags INTERFACE -Werror)
endif()

# pv_allow_literal_text(): the targets of the current folder and below may build QString and
# QVariant from string literals, as tables of test cases do. The -U options come after the
# -D definitions on every compile line, so they win.
macro(pv_allow_literal_text)
    add_compile_options(-UQT_NO_CAST_FROM_ASCII -UQT_NO_CAST_TO_ASCII -UQT_NO_CAST_FROM_BYTEARRAY
                        -UQT_NO_URL_CAST_FROM_STRING)
endmacro()

add_library(pv_common_config INTERFACE)
target_link_libraries(pv_common_config INTERFACE pv_build_flags)

# pv_export_include_folder(<target>): the target and its users include its headers as
# "<folder>/X.h", <folder> being the name of its source folder under src/. The include
# root is a folder of the build tree that holds only a link named after that folder, so
# that it opens no other folder of src/.
function(pv_export_include_folder target)
    get_filename_component(folder "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
    set(root "${PROJECT_BINARY_DIR}/include/${folder}")
    file(MAKE_DIRECTORY "${root}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
    target_include_directories(${target} PUBLIC "${root}")
endfunction()

# What a target needs must exist: a missing folder, source list or target stops the
# configure, instead of leaving a library and the tests that need it out without a word.

# pv_require_targets(<targets...>)
function(pv_require_targets)
    foreach(target IN LISTS ARGN)
        if(NOT TARGET ${target})
            message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: the target ${target} does not exist")
        endif()
    endforeach()
endfunction()

# pv_glob_sources(<variable> <globbing expressions...>): the matching files, at least one.
function(pv_glob_sources variable)
    file(GLOB sources CONFIGURE_DEPENDS ${ARGN})
    if(NOT sources)
        message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: no source file matches ${ARGN}")
    endif()
    set(${variable} ${sources} PARENT_SCOPE)
endfunction()

# pv_add_subdirectories(<folders...>): each folder, which must have a CMakeLists.txt.
function(pv_add_subdirectories)
    foreach(dir IN LISTS ARGN)
        if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
            message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: ${dir}/CMakeLists.txt does not exist")
        endif()
        add_subdirectory(${dir})
    endforeach()
endfunction()

# pv_include_parts(): every part file (<unit>.cmake) of the current folder, in name order;
# a folder of tests without any is a mistake.
macro(pv_include_parts)
    file(GLOB pv_parts CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cmake")
    if(NOT pv_parts)
        message(FATAL_ERROR "${CMAKE_CURRENT_LIST_FILE}: no part files (*.cmake) here")
    endif()
    list(SORT pv_parts)
    foreach(pv_part IN LISTS pv_parts)
        include(${pv_part})
    endforeach()
endmacro()

# The PostgreSQL test server's port is derived from the build folder, so that two
# build folders can run their tests at once (tests/fixtures starts the server).
string(MD5 build_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${build_hash}" 0 4 build_hash_head)
math(EXPR PV_TEST_PG_PORT "20000 + (0x${build_hash_head} % 20000)" OUTPUT_FORMAT DECIMAL)
set(PV_TEST_PG_PORT ${PV_TEST_PG_PORT} CACHE INTERNAL "Port of the PostgreSQL test server")

# pv_add_qtest(NAME <name> SOURCES <files...> LIBS <targets...> [WIDGETS])
# One Qt Test executable per unit; widget tests run on the offscreen platform.
function(pv_add_qtest)
    cmake_parse_arguments(ARG "WIDGETS" "NAME;TIMEOUT" "SOURCES;LIBS;FIXTURES;LABELS" ${ARGN})
    pv_require_targets(${ARG_LIBS})
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE pv_common_config Qt6::Test ${ARG_LIBS})
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set(env "PV_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "PV_BINARY_DIR=${CMAKE_BINARY_DIR}" "PV_TEST_PG_PORT=${PV_TEST_PG_PORT}")
    if(ARG_WIDGETS)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "${env}")
    set(timeout 120)
    if(ARG_TIMEOUT)
        set(timeout ${ARG_TIMEOUT})
    endif()
    # The sanitizers make a test two to three times slower; a widget test against both
    # backends then needs more than the plain build's limit.
    if(PALVENOR_SANITIZE)
        math(EXPR timeout "${timeout} * 3")
    endif()
    set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${timeout})
    if(ARG_FIXTURES)
        set_tests_properties(${ARG_NAME} PROPERTIES FIXTURES_REQUIRED "${ARG_FIXTURES}")
    endif()
    if(ARG_LABELS)
        set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${ARG_LABELS}")
    endif()
endfunction()

# pv_add_each_subdirectory()
# Adds, in name order, every folder of the current source folder that has a
# CMakeLists.txt, so that a new plug-in, tool or benchmark needs no edit above it.
function(pv_add_each_subdirectory)
    file(GLOB subdirs LIST_DIRECTORIES true RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS
         "${CMAKE_CURRENT_SOURCE_DIR}/*")
    list(SORT subdirs)
    foreach(dir IN LISTS subdirs)
        if(EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()
