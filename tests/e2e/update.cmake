# The self-update from end to end: a shell at version 1.0 finds 1.1 on an HTTPS server of
# the test, downloads it and starts PalvenMainUpdate, which puts it in place and starts
# the shell again. The shell under test is the real one, built a second time with the
# test server's address as its update base URL (a setting of the build) and trusting the
# test certificate authority; its self-update object comes from this build, not pv_app.
if(TARGET PalvenMainUpdate AND TARGET pv_testpackage)
    math(EXPR PV_TEST_UPDATE_PORT "${PV_TEST_PG_PORT} + 20000")
    add_executable(pv_update_shell
        ${PROJECT_SOURCE_DIR}/src/app/main.cpp
        ${PROJECT_SOURCE_DIR}/src/app/SelfUpdate.cpp
        ${CMAKE_CURRENT_LIST_DIR}/TrustTestCa.cpp)
    target_compile_definitions(pv_update_shell PRIVATE
        PALVENOR_UPDATE_BASE_URL="https://127.0.0.1:${PV_TEST_UPDATE_PORT}/PalvenorUpgrade/"
        PV_TEST_CA_FILE="${PROJECT_SOURCE_DIR}/tests/fixtures/tls/test-ca.pem")
    target_link_libraries(pv_update_shell PRIVATE pv_common_config pv_shell pv_messages Qt6::Network)
    set_target_properties(pv_update_shell PROPERTIES OUTPUT_NAME palvenor
        RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests/update-shell")

    pv_add_qtest(NAME tst_e2e_update TIMEOUT 600 LABELS e2e
        SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_update.cpp
            ${PROJECT_SOURCE_DIR}/tests/app/TestHttpServer.cpp ${PROJECT_SOURCE_DIR}/tests/app/TestHttpServer.h
        LIBS pv_e2esupport pv_testpackage Qt6::Network)
    target_include_directories(tst_e2e_update PRIVATE "${PROJECT_SOURCE_DIR}/tests/app")
    target_compile_definitions(tst_e2e_update PRIVATE PV_TEST_UPDATE_PORT=${PV_TEST_UPDATE_PORT})
    add_dependencies(tst_e2e_update pv_update_shell palvenor palvenor-admin palvenor-linkd PalvenMainUpdate pvupdatemain
        Demomods Quillet Talbrook)
endif()
