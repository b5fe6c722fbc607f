pv_add_qtest(NAME tst_largevaluereader
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_largevaluereader.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
