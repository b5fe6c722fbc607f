set(pv_favourite_site ${CMAKE_CURRENT_LIST_DIR}/favourites/FavouriteSite.cpp ${CMAKE_CURRENT_LIST_DIR}/favourites/FavouriteSite.h)
pv_add_qtest(NAME tst_rightformhelp WIDGETS FIXTURES postgres
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/favourites/tst_rightformhelp.cpp ${pv_favourite_site}
    LIBS pv_desks pv_testsupport)
