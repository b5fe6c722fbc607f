# A site administers itself: the administrator adds a module and publishes its plug-in
# file ("模块配置"), gives a user the right on it ("权限管理") and links a flow-chart button
# to it (the flow designer); the user, on a second workstation, receives the file at login
# and opens the module from his navigation bar and from the button.
pv_add_qtest(NAME tst_e2e_admin TIMEOUT 600 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_admin.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_admin palvenor palvenor-admin palvenor-linkd Demomods Marrowin Quillet Talbrook Vennick)
