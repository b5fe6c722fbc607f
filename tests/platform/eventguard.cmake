pv_add_qtest(NAME tst_eventguard SOURCES eventguard/tst_eventguard.cpp LIBS pv_platform_widgets pv_testsupport WIDGETS)
if(PALVENOR_SANITIZE)
    # Its handlers' exceptions leave Qt's copies of events unfreed; the suppressions need
    # full stacks through Qt's libraries, which keep no frame pointers.
    set_tests_properties(tst_eventguard PROPERTIES
        ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=string_append::fast_unwind_on_malloc=0")
endif()
