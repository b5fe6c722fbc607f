# The counts of waiting items on the flow desk's canvas buttons; on SQLite and PostgreSQL.
pv_add_qtest(NAME tst_flowbadges WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/flowbadges/tst_flowbadges.cpp
    LIBS pv_flowdesksite)
