# palvenor-admin db and user commands: the real binary against SQLite files and the PostgreSQL test server.
pv_add_qtest(NAME tst_admindb SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_admindb.cpp LIBS pv_testsupport pv_data
    FIXTURES postgres)
add_dependencies(tst_admindb palvenor-admin)
