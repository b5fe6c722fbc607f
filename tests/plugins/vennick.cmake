# The flow designer plug-in, called by the flow desk as the real library, on SQLite and PostgreSQL.
pv_add_qtest(NAME tst_vennick WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/vennick/tst_vennick.cpp
    LIBS pv_flowdesksite)
add_dependencies(tst_vennick Vennick)
