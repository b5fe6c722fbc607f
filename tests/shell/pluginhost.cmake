# The plug-in host: loading, the 20 launch arguments, the launch operations, the host
# interface, HasModuleRight and DownloadPicFile; against small fixture plug-ins.
add_subdirectory("${PROJECT_SOURCE_DIR}/tests/fixtures/plugins" "${CMAKE_BINARY_DIR}/tests/fixtures/plugins")

pv_add_qtest(NAME tst_pluginhost
    SOURCES pluginhost/tst_pluginhost.cpp
    LIBS pv_shell pv_testsupport WIDGETS FIXTURES postgres)
add_dependencies(tst_pluginhost PvTestRecorder PvTestNoEntry PvTestOtherSdk PvTestNoVersion PvTestOlderMinor
    PvTestNewerMinor PvTestContractOnly PvTestPoster PvTestDesignerKind PvTestUnknownKind PvTestCrashingForm)
