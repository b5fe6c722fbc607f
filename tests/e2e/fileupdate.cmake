# "自动更新" as a user meets it: opened from the quick-access drop-down of the real shell,
# it writes files published after the login and asks for a restart for the main program.
pv_add_qtest(NAME tst_e2e_fileupdate TIMEOUT 300 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_fileupdate.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_fileupdate palvenor palvenor-admin palvenor-linkd Demomods Dorvimex Quillet Talbrook)
