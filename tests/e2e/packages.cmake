# The Debian packages: made by scripts/package, unpacked, the launcher run as another user
# up to a logged-in main window, and a plug-in built against the SDK package. Only with
# PV_TEST_PACKAGES=1 (building the packages is slow); skipped otherwise.
pv_add_qtest(NAME tst_e2e_packages TIMEOUT 3600 LABELS e2e
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_e2e_packages.cpp
    LIBS pv_e2esupport pv_shell)
