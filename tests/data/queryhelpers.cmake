pv_add_qtest(NAME tst_queryhelpers
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_queryhelpers.cpp
    LIBS pv_data)
