# palvenor-linkd: the real binary against clients that behave and clients that do not.
pv_add_qtest(NAME tst_linkd SOURCES tst_linkd.cpp LIBS pv_testsupport Qt6::Network)
add_dependencies(tst_linkd palvenor-linkd)
