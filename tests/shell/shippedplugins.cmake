# The plug-ins shipped with the shell (Demomods, Quillet, Talbrook), loaded by the real host
# into a bare main window with an MDI area, on SQLite and PostgreSQL.
pv_add_qtest(NAME tst_shippedplugins
    SOURCES shippedplugins/tst_shippedplugins.cpp
    LIBS pv_pluginsite WIDGETS FIXTURES postgres)
add_dependencies(tst_shippedplugins Demomods Quillet Talbrook)
