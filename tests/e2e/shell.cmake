# The shell as a user meets it, on SQLite and on PostgreSQL.
pv_add_qtest(NAME tst_e2e_shell TIMEOUT 600 FIXTURES postgres LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_shell.cpp
    LIBS pv_e2esupport pv_shell)
add_dependencies(tst_e2e_shell palvenor palvenor-admin palvenor-linkd PalvenMainUpdate pvupdatemain Demomods Quillet Talbrook)
