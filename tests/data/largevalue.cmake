pv_add_qtest(NAME tst_largevaluereader
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_largevaluereader.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)

# The ODBC statement handle's calls through a real ODBC driver: psqlODBC to the test server.
pv_add_qtest(NAME tst_odbcstatement
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_odbcstatement.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
