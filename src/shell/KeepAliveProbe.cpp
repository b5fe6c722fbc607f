/*
 * Checks whether the database server answers by opening a connection of its own, running the
 * dialect's probe statement, and closing the connection when answer returns. probe wraps answer so
 * that each outcome ends in one finished signal. report keeps m_failing so that a run of failures
 * logs one warning followed by debug lines, and an info line when answers resume. The shared
 * StatementCancel lets abortRunning stop the statement of whichever probe is running.
 */
#include "KeepAliveProbe.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/StatementCancel.h"
#include "data/StatementTimeLimit.h"
#include "platform/LogCategories.h"

#include <QAtomicInt>

#include <utility>

namespace {

// A process-wide counter, so that successive probe connections get distinct names such as
// keepalive-1 and keepalive-2.
QAtomicInt probeSerial;

} // namespace

const QString KeepAliveProbe::ConnectionName = QStringLiteral("keepalive");

KeepAliveProbe::KeepAliveProbe(QString connectionString)
    : m_connectionString(std::move(connectionString))
    , m_cancel(std::make_shared<StatementCancel>())
{
}

KeepAliveProbe::~KeepAliveProbe() = default;

void KeepAliveProbe::abortRunning()
{
    m_cancel->abort();
}

void KeepAliveProbe::probe(const QString &applicationName)
{
    bool answered = false;
    try {
        answer(applicationName);
        // Set only after answer returned, so an exception from answer leads to finished(false).
        answered = true;
        report(true, QString());
    } catch (const std::exception &error) {
        report(false, QString::fromUtf8(error.what()));
    }
    emit finished(answered);
}

// Opens, asks and closes: throws DbError when the server does not answer.
void KeepAliveProbe::answer(const QString &applicationName)
{
    Database db(m_connectionString, ConnectionName + u'-' + QString::number(probeSerial.fetchAndAddRelaxed(1) + 1));
    db.setApplicationName(applicationName);
    db.limitConnectTimeout(ConnectTimeoutSeconds);
    db.setStatementCancel(m_cancel);
    db.open();
    const StatementTimeLimit limit(m_cancel, StatementTimeoutSeconds);
    DbQuery::scalar(db, db.dialect().probeStatement(), {}, StatementTimeoutSeconds);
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
