# The shell as a user meets it, on SQLite and on PostgreSQL.
find_package(X11 REQUIRED)

add_library(pv_e2esupport STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Desktop.cpp ${CMAKE_CURRENT_LIST_DIR}/Desktop.h
    ${CMAKE_CURRENT_LIST_DIR}/E2eSite.cpp ${CMAKE_CURRENT_LIST_DIR}/E2eSite.h
    ${CMAKE_CURRENT_LIST_DIR}/ShellProcess.cpp ${CMAKE_CURRENT_LIST_DIR}/ShellProcess.h
    ${CMAKE_CURRENT_LIST_DIR}/WindowCloser.cpp ${CMAKE_CURRENT_LIST_DIR}/WindowCloser.h
    ${CMAKE_CURRENT_LIST_DIR}/XvfbDisplay.cpp ${CMAKE_CURRENT_LIST_DIR}/XvfbDisplay.h)
target_link_libraries(pv_e2esupport PUBLIC pv_testsupport Qt6::Gui X11::X11)
target_include_directories(pv_e2esupport PUBLIC "${CMAKE_CURRENT_LIST_DIR}")

pv_add_qtest(NAME tst_e2e_shell TIMEOUT 600 FIXTURES postgres LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_shell.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_shell palvenor palvenor-admin palvenor-linkd PalvenMainUpdate pvupdatemain Demomods Quillet Talbrook)
