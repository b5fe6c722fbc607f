# The module tabs of a killed shell come back at the next login, the one in front in front.
pv_add_qtest(NAME tst_e2e_workset TIMEOUT 600 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_workset.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_workset palvenor palvenor-admin palvenor-linkd Demomods Talbrook)
