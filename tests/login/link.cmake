# TfrmLink against the real palvenor-linkd and against a misbehaving server in the test.
pv_add_qtest(NAME tst_link SOURCES tst_link.cpp LIBS pv_login pv_testsupport Qt6::Network WIDGETS)
add_dependencies(tst_link palvenor-linkd)
