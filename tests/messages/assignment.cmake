# User and permission assignment: both dialogs, the user picker and their commands in the
# main window, on SQLite and PostgreSQL.
add_library(pv_assignment_testsupport STATIC
    ${CMAKE_CURRENT_LIST_DIR}/assignment/AssignmentSite.cpp ${CMAKE_CURRENT_LIST_DIR}/assignment/AssignmentSite.h)
target_link_libraries(pv_assignment_testsupport PUBLIC pv_common_config pv_messages pv_testsupport)
target_include_directories(pv_assignment_testsupport PUBLIC "${CMAKE_CURRENT_LIST_DIR}/assignment")

pv_add_qtest(NAME tst_assignmentdialog WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/assignment/tst_assignmentdialog.cpp
    LIBS pv_messages pv_assignment_testsupport)
pv_add_qtest(NAME tst_userfhelp WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/assignment/tst_userfhelp.cpp
    LIBS pv_messages pv_assignment_testsupport)
pv_add_qtest(NAME tst_assignmentcommands WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/assignment/tst_assignmentcommands.cpp
    LIBS pv_messages pv_assignment_testsupport)
