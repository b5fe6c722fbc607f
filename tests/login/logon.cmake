# Tfrmlogon on the offscreen platform against SQLite files and the PostgreSQL test server.
pv_add_qtest(NAME tst_logon SOURCES tst_logon.cpp LIBS pv_login pv_testsupport
             WIDGETS FIXTURES postgres)
