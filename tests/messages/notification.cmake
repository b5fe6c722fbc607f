# The notification window and the reminder check, on SQLite and PostgreSQL.
pv_add_qtest(NAME tst_notification WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/notification/tst_notification.cpp
    LIBS pv_messages pv_testsupport)
if(PALVENOR_SANITIZE)
    # The suppression of Qt Multimedia's sample cache needs full stacks through Qt's
    # libraries, which keep no frame pointers.
    set_tests_properties(tst_notification PROPERTIES
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
endif()
