pv_add_qtest(NAME tst_codepage SOURCES codepage/tst_codepage.cpp LIBS pv_platform)
