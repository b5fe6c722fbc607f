# The notification window of pending reminders, floating beside the shell, at two screen
# sizes; old pending messages handled on the operator desk end it.
pv_add_qtest(NAME tst_e2e_notification TIMEOUT 900 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_notification.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_notification palvenor palvenor-admin palvenor-linkd Demomods Quillet Talbrook)
