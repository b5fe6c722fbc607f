set(pv_favourite_site ${CMAKE_CURRENT_LIST_DIR}/favourites/FavouriteSite.cpp ${CMAKE_CURRENT_LIST_DIR}/favourites/FavouriteSite.h)
pv_add_qtest(NAME tst_rightformhelp WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/favourites/tst_rightformhelp.cpp ${pv_favourite_site}
    LIBS pv_desks pv_testsupport)
pv_add_qtest(NAME tst_modulelisteditor WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/favourites/tst_modulelisteditor.cpp ${pv_favourite_site}
    LIBS pv_desks pv_testsupport)
pv_add_qtest(NAME tst_commusedesk WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/favourites/tst_commusedesk.cpp ${pv_favourite_site}
    LIBS pv_desks pv_testsupport)
