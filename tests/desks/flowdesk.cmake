# The flow desk: group bar, chart, report strip, designer plug-in; on SQLite and PostgreSQL.
pv_add_qtest(NAME tst_flowdesk WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/flowdesk/tst_flowdesk.cpp
    LIBS pv_flowdesksite)
add_dependencies(tst_flowdesk PvTestVennick PvTestRecorder)
