pv_add_qtest(NAME tst_flowchart WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_flowchart.cpp
    LIBS pv_widgets pv_testsupport)
