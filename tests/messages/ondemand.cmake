# The desk's charts and the notification's sound, loaded from their libraries on first use.
pv_add_qtest(NAME tst_ondemandlibraries WIDGETS
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/ondemand/tst_ondemandlibraries.cpp
    # Qt Charts only to look into the chart the library draws.
    LIBS pv_messages Qt6::Charts)
