# One interface target with the build settings every target of the project links.
add_library(pv_common_config INTERFACE)
target_compile_features(pv_common_config INTERFACE cxx_std_20)
target_compile_definitions(pv_common_config INTERFACE
    QT_USE_QSTRINGBUILDER
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_compile_options(pv_common_config INTERFACE -Wall -Wextra)
if(PALVENOR_WERROR)
    target_compile_options(pv_common_config INTERFACE -Werror)
endif()
target_include_directories(pv_common_config INTERFACE
    "${PROJECT_SOURCE_DIR}/src"
    "${PROJECT_SOURCE_DIR}/sdk/include")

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
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE pv_common_config Qt6::Test ${ARG_LIBS})
    set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")
    add_test(NAME ${ARG_NAME} COMMAND ${ARG_NAME})
    set(env "PV_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "PV_BINARY_DIR=${CMAKE_BINARY_DIR}" "PV_TEST_PG_PORT=${PV_TEST_PG_PORT}")
    if(ARG_WIDGETS)
        list(APPEND env "QT_QPA_PLATFORM=offscreen")
    endif()
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "${env}")
    if(ARG_TIMEOUT)
        set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${ARG_TIMEOUT})
    else()
        set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT 120)
    endif()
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
