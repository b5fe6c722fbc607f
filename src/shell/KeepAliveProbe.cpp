#include "KeepAliveProbe.h"

#include "data/Database.h"
#include "data/DbQuery.h"

const QString KeepAliveProbe::ConnectionName = QStringLiteral("keepalive");

KeepAliveProbe::KeepAliveProbe(QString connectionString)
    : m_connectionString(std::move(connectionString))
{
}

KeepAliveProbe::~KeepAliveProbe() = default;

void KeepAliveProbe::probe(qint64 mainSessionId)
{
    bool usable = false;
    try {
        if (!m_db)
            m_db = std::make_unique<Database>(m_connectionString, ConnectionName);
        if (!m_db->isOpen())
            m_db->open();
        usable = mainSessionAnswers(mainSessionId);
    } catch (...) {
        // A failed probe may leave the driver's session broken while it still reports
        // itself open: start again from a fresh connection next time.
        if (m_db)
            m_db->close();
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
