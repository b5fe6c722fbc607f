# The command palette finds modules by their pinyin initials and lists the recent ones first.
pv_add_qtest(NAME tst_e2e_palette TIMEOUT 600 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_palette.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_palette palvenor palvenor-admin palvenor-linkd Demomods Quillet Talbrook)
