# The desks' commands in the main window's quick-access drop-down and the main window's
# keyboard: the flow desk opener, the administrator's commands, tab and filter shortcuts.
pv_add_qtest(NAME tst_deskcommands WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/deskcommands/tst_deskcommands.cpp
    LIBS pv_desks pv_testsupport)
add_dependencies(tst_deskcommands Demomods Talbrook)
