# What the desktop hears of the reminder check, and the check without a session bus.
pv_add_qtest(NAME tst_desktopreminders WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/desktopreminders/tst_desktopreminders.cpp
    LIBS pv_messages pv_testsupport)
