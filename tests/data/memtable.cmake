pv_add_qtest(NAME tst_memtable
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_memtable.cpp
    LIBS pv_data)
