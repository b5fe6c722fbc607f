pv_add_qtest(NAME tst_palettesearch
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/palette/tst_palettesearch.cpp
    LIBS pv_shell pv_testsupport)
pv_add_qtest(NAME tst_commandpalette WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/palette/tst_commandpalette.cpp
    LIBS pv_shell)
