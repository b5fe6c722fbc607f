pv_add_qtest(NAME tst_siteschema
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_siteschema.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
pv_add_qtest(NAME tst_siteprocedures
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_siteprocedures.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
pv_add_qtest(NAME tst_demosite
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_demosite.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
