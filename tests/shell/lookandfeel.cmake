pv_add_qtest(NAME tst_lookandfeel WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/lookandfeel/tst_lookandfeel.cpp
    LIBS pv_shell)
