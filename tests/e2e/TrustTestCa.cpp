// Linked into the shell that the update test builds: it trusts the test certificate
// authority of tests/fixtures/tls, as a workstation trusts its update server's.
#include <QCoreApplication>
#include <QSslConfiguration>

namespace {

void trustTestCa()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(QStringLiteral(PV_TEST_CA_FILE));
    QSslConfiguration::setDefaultConfiguration(configuration);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(trustTestCa)
