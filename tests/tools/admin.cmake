# palvenor-admin: the real binary, its output compared with the openssl command.
pv_add_qtest(NAME tst_admin SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_admin.cpp LIBS pv_testsupport pv_app)
add_dependencies(tst_admin palvenor-admin)
