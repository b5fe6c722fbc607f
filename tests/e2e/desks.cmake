# The flow desk and the operator desk fill the module area at the screen sizes sites use,
# with and without a module window behind them; screenshots go to e2e-screens/.
pv_add_qtest(NAME tst_e2e_desks TIMEOUT 600 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_desks.cpp
    LIBS pv_e2esupport)
add_dependencies(tst_e2e_desks palvenor palvenor-admin palvenor-linkd Demomods Quillet Talbrook)
