# The configuration files of the program folder.
foreach(unit systemsettings tishiparams deploymentsettings updatefiles)
    pv_add_qtest(NAME tst_${unit} SOURCES config/tst_${unit}.cpp LIBS pv_app pv_testsupport)
endforeach()
