# Self-update: the HTTPS download and the start-up and close-time checks, against an
# HTTPS server inside the test that uses the certificates of tests/fixtures/tls.
pv_add_qtest(NAME tst_downloader
    SOURCES tst_downloader.cpp TestHttpServer.cpp TestHttpServer.h
    LIBS pv_app Qt6::Network)
pv_add_qtest(NAME tst_selfupdate
    SOURCES tst_selfupdate.cpp TestHttpServer.cpp TestHttpServer.h
    LIBS pv_app pv_testsupport Qt6::Network)
pv_add_qtest(NAME tst_closetimeswap
    SOURCES tst_closetimeswap.cpp
    LIBS pv_app pv_testsupport)
