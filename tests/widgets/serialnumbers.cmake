pv_add_qtest(NAME tst_serialnumbers
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_serialnumbers.cpp
    LIBS pv_widgets pv_testsupport
    WIDGETS
    FIXTURES postgres)
