# The message history and the confirmation dialog, with the message statements, on SQLite
# and PostgreSQL.
pv_add_qtest(NAME tst_msgdialogs WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/msgdialogs/tst_msgdialogs.cpp
    LIBS pv_messages pv_testsupport)
