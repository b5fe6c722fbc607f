pv_add_qtest(NAME tst_navbar WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/navbar/tst_navbar.cpp
    LIBS pv_shell)
pv_add_qtest(NAME tst_modulecatalog WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/navbar/tst_modulecatalog.cpp
    LIBS pv_shell pv_testsupport)
