# TfrmFileUpdateProcess and the module-file updater against SQLite files and the
# PostgreSQL test server, in a time zone with daylight-saving time.
pv_add_qtest(NAME tst_fileupdate SOURCES tst_fileupdate.cpp LIBS pv_login pv_testsupport
             WIDGETS FIXTURES postgres)
