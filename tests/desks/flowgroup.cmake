# The flow-group dialog and list on SQLite and PostgreSQL, with real pictures.
pv_add_qtest(NAME tst_flowgroupinput WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/flowgroup/tst_flowgroupinput.cpp ${CMAKE_CURRENT_LIST_DIR}/flowgroup/FlowGroupFixture.cpp
    LIBS pv_desks pv_testsupport)
pv_add_qtest(NAME tst_flowgrouplist WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/flowgroup/tst_flowgrouplist.cpp ${CMAKE_CURRENT_LIST_DIR}/flowgroup/FlowGroupFixture.cpp
    LIBS pv_desks pv_testsupport)
