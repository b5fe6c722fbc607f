# "模块设置" (Marrowin): the shipped library loaded by the shell's own plug-in host and driven
# through its widgets, on SQLite and PostgreSQL; published files received by the login's
# module-file update in a second program folder.
pv_add_qtest(NAME tst_marrowin WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/marrowin/tst_marrowin.cpp
    LIBS pv_shell pv_testsupport)
add_dependencies(tst_marrowin Marrowin)
