# Dorvimex's "自动更新", loaded by the real host from a temporary program folder, against
# SQLite files and the PostgreSQL test server.
pv_add_qtest(NAME tst_dorvimex
    SOURCES dorvimex/tst_dorvimex.cpp
    LIBS pv_pluginsite WIDGETS FIXTURES postgres)
add_dependencies(tst_dorvimex Dorvimex)
