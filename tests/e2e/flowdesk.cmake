# The flow desk as a user meets it: opened with Ctrl+2, a flow group chosen and modules
# opened from the chart and the report strip, all with the keyboard; then the administrator
# adds a flow group through "流程组管理" and finds it in a new desk.
pv_add_qtest(NAME tst_e2e_flowdesk TIMEOUT 600 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_flowdesk.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_flowdesk palvenor palvenor-admin palvenor-linkd Demomods Quillet Talbrook)
