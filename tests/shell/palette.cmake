pv_add_qtest(NAME tst_palettesearch
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/palette/tst_palettesearch.cpp
    LIBS pv_shell pv_testsupport)
