# The working set: the module tabs of a user's last session, read back bounded and reopened
# from a real catalogue on SQLite.
pv_add_qtest(NAME tst_workingset
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/workset/tst_workingset.cpp
    LIBS pv_shell pv_testsupport)
