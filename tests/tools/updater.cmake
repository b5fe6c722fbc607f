# The updater and the close-time replacer: their checks in-process on real zip archives
# made with libarchive, and the real binaries on program folders of their own.
if(TARGET pv_updater AND TARGET pv_testsupport)
    find_package(LibArchive REQUIRED)
    add_library(pv_testpackage STATIC ${CMAKE_CURRENT_LIST_DIR}/TestPackage.cpp ${CMAKE_CURRENT_LIST_DIR}/TestPackage.h)
    target_link_libraries(pv_testpackage PUBLIC pv_common_config Qt6::Core PRIVATE LibArchive::LibArchive)
    target_include_directories(pv_testpackage PUBLIC "${CMAKE_CURRENT_LIST_DIR}")

    pv_add_qtest(NAME tst_updatepackage SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_updatepackage.cpp
        LIBS pv_updater pv_testpackage)
endif()
if(TARGET PalvenMainUpdate AND TARGET pv_testpackage)
    # The updater is run and killed some eighty times: longer than the default under the sanitizers.
    pv_add_qtest(NAME tst_updater TIMEOUT 400 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_updater.cpp
        LIBS pv_app pv_testpackage pv_testsupport)
    add_dependencies(tst_updater PalvenMainUpdate)
endif()
if(TARGET pvupdatemain AND TARGET pv_testsupport)
    pv_add_qtest(NAME tst_closetimereplacer SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_closetimereplacer.cpp
        LIBS pv_testsupport)
    add_dependencies(tst_closetimereplacer pvupdatemain)
endif()
# The launcher that gives each user a writable program folder per site.
pv_add_qtest(NAME tst_launcher SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_launcher.cpp)
if(TARGET pv_updater_window AND TARGET pv_testpackage)
    pv_add_qtest(NAME tst_updaterwindow WIDGETS SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_updaterwindow.cpp
        LIBS pv_updater_window pv_testpackage pv_testsupport)
endif()
