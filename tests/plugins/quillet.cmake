# The permission administration of Quillet (form 1), loaded by the real host into a bare
# main window, on SQLite and PostgreSQL; accounts are checked through the login's query.
pv_add_qtest(NAME tst_permissionadmin
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/quillet/tst_permissionadmin.cpp
    LIBS pv_pluginsite WIDGETS FIXTURES postgres)
add_dependencies(tst_permissionadmin Quillet)
