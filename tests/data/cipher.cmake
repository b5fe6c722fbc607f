pv_add_qtest(NAME tst_jdaesextend
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_jdaesextend.cpp
    LIBS pv_data pv_testsupport)
