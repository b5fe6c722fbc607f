pv_add_qtest(NAME tst_permissionrules
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_permissionrules.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
pv_add_qtest(NAME tst_modulecatalogqueries
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_modulecatalogqueries.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
pv_add_qtest(NAME tst_modulefilequeries
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_modulefilequeries.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
