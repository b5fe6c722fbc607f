pv_add_qtest(NAME tst_profilefile SOURCES profilefile/tst_profilefile.cpp LIBS pv_platform pv_testsupport)
