pv_add_qtest(NAME tst_sysparam WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/sysparam/tst_sysparam.cpp
    LIBS pv_shell pv_testsupport)
