# The operator desk as a user meets it: opened with Ctrl+3, modules opened from its tiles by
# Enter and by a click, a message of the day confirmed from the message grid; on SQLite and
# PostgreSQL.
pv_add_qtest(NAME tst_e2e_operatordesk TIMEOUT 600 FIXTURES postgres LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_operatordesk.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_operatordesk palvenor palvenor-admin palvenor-linkd Demomods Quillet Talbrook)
