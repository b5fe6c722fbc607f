#include "KeepAliveProbe.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "platform/LogCategories.h"

#include <QAtomicInt>

#include <utility>

namespace {

QAtomicInt probeSerial;

} // namespace

const QString KeepAliveProbe::ConnectionName = QStringLiteral("keepalive");

KeepAliveProbe::KeepAliveProbe(QString connectionString)
    : m_connectionString(std::move(connectionString))
    , m_connectionName(ConnectionName + u'-' + QString::number(probeSerial.fetchAndAddRelaxed(1) + 1))
{
}

KeepAliveProbe::~KeepAliveProbe() = default;

void KeepAliveProbe::probe(qint64 mainSessionId)
{
    bool usable = false;
    try {
        if (!m_db)
            m_db = std::make_unique<Database>(m_connectionString, m_connectionName);
        if (!m_db->isOpen())
            m_db->open();
        usable = mainSessionAnswers(mainSessionId);
        report(true, QString());
        if (!usable)
            qCInfo(lcKeepAlive) << "The session" << mainSessionId << "of the main connection has ended on the server";
    } catch (const std::exception &error) {
        // A failed probe may leave the driver's session broken while it still reports
        // itself open: start again from a fresh connection next time.
        if (m_db)
            m_db->close();
        report(false, QString::fromUtf8(error.what()));
    }
    emit finished(usable);
}

bool KeepAliveProbe::mainSessionAnswers(qint64 mainSessionId)
{
    if (mainSessionId < 0 || m_db->backend() != DbBackend::Postgres) {
        DbQuery::scalar(*m_db, m_db->dialect().probeStatement(), {}, ProbeTimeoutSeconds);
        return true;
    }
    return DbQuery::scalar(*m_db, QStringLiteral("select count(*) from pg_stat_activity where pid = :pid"),
                           {{QStringLiteral("pid"), mainSessionId}}, ProbeTimeoutSeconds)
               .toInt()
        > 0;
}

// Logged when the server stops and starts answering, not at every tick of an outage.
void KeepAliveProbe::report(bool serverAnswered, const QString &failure)
{
    if (serverAnswered) {
        if (std::exchange(m_failing, false))
            qCInfo(lcKeepAlive) << "The database answers the keep-alive probe again";
        return;
    }
    if (!std::exchange(m_failing, true))
        qCWarning(lcKeepAlive).noquote() << "The keep-alive probe failed:" << failure;
    else
        qCDebug(lcKeepAlive).noquote() << "The keep-alive probe failed again:" << failure;
}
