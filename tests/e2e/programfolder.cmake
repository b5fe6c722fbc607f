# The shell in a program folder that its user cannot write.
pv_add_qtest(NAME tst_e2e_programfolder TIMEOUT 300 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_programfolder.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_programfolder palvenor palvenor-admin palvenor-linkd Demomods Quillet Talbrook)
