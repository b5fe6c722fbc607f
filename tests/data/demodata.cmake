pv_add_qtest(NAME tst_demodata
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_demodata.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
