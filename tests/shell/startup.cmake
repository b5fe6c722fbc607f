# The checks of the entry before the link dialog: a program folder the user cannot write, and
# the notice of a plug-in that ended the last run (a helper process crashes in a real plug-in).
add_executable(pv_crash_launcher startup/crash_launcher.cpp)
target_link_libraries(pv_crash_launcher PRIVATE pv_common_config pv_shell)
set_target_properties(pv_crash_launcher PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/tests")

pv_add_qtest(NAME tst_startupchecks
    SOURCES startup/tst_startupchecks.cpp
    LIBS pv_shell pv_testsupport WIDGETS)
add_dependencies(tst_startupchecks pv_crash_launcher PvTestCrasher PvTestCrashingForm)
set_property(TEST tst_startupchecks APPEND PROPERTY ENVIRONMENT
    "PV_CRASH_LAUNCHER=$<TARGET_FILE:pv_crash_launcher>" "PV_CRASHER_PLUGIN=$<TARGET_FILE:PvTestCrasher>")

pv_add_qtest(NAME tst_failurelog
    SOURCES startup/tst_failurelog.cpp
    LIBS pv_shell pv_testsupport WIDGETS FIXTURES postgres)
