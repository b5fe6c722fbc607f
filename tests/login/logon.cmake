# Tfrmlogon on the offscreen platform against SQLite files and the PostgreSQL test server.
if(TARGET pv_login AND TARGET pv_testsupport)
    pv_add_qtest(NAME tst_logon SOURCES tst_logon.cpp LIBS pv_login pv_testsupport
                 WIDGETS FIXTURES postgres)
endif()
