pv_add_qtest(NAME tst_connectionstring
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_connectionstring.cpp
    LIBS pv_data pv_testsupport)
pv_add_qtest(NAME tst_database
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_database.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
pv_add_qtest(NAME tst_sqldialect
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sqldialect.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
pv_add_qtest(NAME tst_dbquery
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_dbquery.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
pv_add_qtest(NAME tst_procedurecall
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_procedurecall.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
# Runs against a live SQL Server only when the environment of ctest sets PV_TEST_MSSQL to its
# ADO connection string; skipped otherwise.
pv_add_qtest(NAME tst_sqlserver
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_sqlserver.cpp
    LIBS pv_data)
pv_add_qtest(NAME tst_connectionloss
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_connectionloss.cpp
    LIBS pv_data pv_testsupport
    FIXTURES postgres)
