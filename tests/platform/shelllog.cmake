pv_add_qtest(NAME tst_shelllog SOURCES shelllog/tst_shelllog.cpp LIBS pv_platform pv_testsupport)
