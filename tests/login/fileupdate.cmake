# TfrmFileUpdateProcess and the module-file updater against SQLite files and the
# PostgreSQL test server, in a time zone with daylight-saving time.
if(TARGET pv_login AND TARGET pv_testsupport)
    pv_add_qtest(NAME tst_fileupdate SOURCES tst_fileupdate.cpp LIBS pv_login pv_testsupport
                 WIDGETS FIXTURES postgres)
endif()
