pv_add_qtest(NAME tst_appearance WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/appearance/tst_appearance.cpp
    LIBS pv_shell pv_testsupport)
