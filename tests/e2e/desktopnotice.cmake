# The reminder check's desktop notification, received by a real notification service
# (dunst) on the test's own session bus, and its action opening the operator desk.
pv_add_qtest(NAME tst_e2e_desktopnotice TIMEOUT 600 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_desktopnotice.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_desktopnotice palvenor palvenor-admin palvenor-linkd Demomods Quillet Talbrook)
