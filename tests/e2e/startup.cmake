# What a user sees when the site is not ready: the link server not started, the database
# file missing, the database not initialised; one box each, naming the cause.
pv_add_qtest(NAME tst_e2e_startup TIMEOUT 300 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_startup.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_startup palvenor palvenor-admin palvenor-linkd)
