# The operator desk: warning statements (rules, the read-only run, the client's time limit,
# the read-only login through the real link server), the desk's tiles, counts from the
# worker, messages and confirmation, settings, the chart frame; on SQLite and PostgreSQL.
pv_add_qtest(NAME tst_warningstatement FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/operatordesk/tst_warningstatement.cpp
    LIBS pv_messages pv_testsupport)
add_dependencies(tst_warningstatement palvenor-linkd)
pv_add_qtest(NAME tst_operatordesk WIDGETS TIMEOUT 300 FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/operatordesk/tst_operatordesk.cpp
    # Qt Charts only to look into the charts the desk's charts library draws.
    LIBS pv_messages pv_testsupport Qt6::Charts)
