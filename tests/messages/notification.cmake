# The notification window and the reminder check, on SQLite and PostgreSQL.
pv_add_qtest(NAME tst_notification WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/notification/tst_notification.cpp
    LIBS pv_messages pv_testsupport)
