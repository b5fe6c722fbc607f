pv_add_qtest(NAME tst_memtablegrid WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_memtablegrid.cpp
    LIBS pv_widgets)
