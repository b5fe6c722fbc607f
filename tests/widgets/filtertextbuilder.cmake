pv_add_qtest(NAME tst_filtertextbuilder WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filtertextbuilder.cpp
    LIBS pv_widgets)
