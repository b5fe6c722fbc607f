# The main window: the open-form registry alone, the owner-drawn tab strip, the keep-alive
# service on SQLite and PostgreSQL, and TfrmMain's tab logic with real plug-ins.
pv_add_qtest(NAME tst_openformregistry
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/tst_openformregistry.cpp
    LIBS pv_shell)
pv_add_qtest(NAME tst_moduletabbar WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/tst_moduletabbar.cpp
    LIBS pv_shell)
pv_add_qtest(NAME tst_keepalive FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/tst_keepalive.cpp
    LIBS pv_shell pv_testsupport)
pv_add_qtest(NAME tst_mainwindow WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/tst_mainwindow.cpp
    LIBS pv_shell pv_testsupport)
add_dependencies(tst_mainwindow Demomods Talbrook Quillet Marrowin Vennick)
