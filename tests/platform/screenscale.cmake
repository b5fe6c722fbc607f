pv_add_qtest(NAME tst_screenscale SOURCES screenscale/tst_screenscale.cpp LIBS pv_platform_widgets WIDGETS)
