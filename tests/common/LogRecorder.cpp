/*
 * Installs a process-wide Qt message handler for a LogRecorder's lifetime. The static record
 * callback reaches the one live recorder through file-level globals and passes each message on to
 * the handler it replaced.
 */
#include "LogRecorder.h"

namespace {

// record is a plain function with no user pointer, so these globals are its only path to the
// recorder and the earlier handler.
LogRecorder *g_recorder = nullptr;
QtMessageHandler g_previous = nullptr;

} // namespace

LogRecorder::LogRecorder()
{
    // Only one recorder may exist at a time, since the globals hold a single one.
    Q_ASSERT(!g_recorder);
    g_recorder = this;
    m_previous = qInstallMessageHandler(record);
    g_previous = m_previous;
}

LogRecorder::~LogRecorder()
{
    // The earlier handler is restored first, so record is no longer installed once the globals are
    // cleared.
    qInstallMessageHandler(m_previous);
    g_recorder = nullptr;
    g_previous = nullptr;
}

void LogRecorder::record(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (g_recorder)
        g_recorder->m_messages.append({type, QString::fromUtf8(context.category ? context.category : "default"), text});
    if (g_previous)
        g_previous(type, context, text);
}

QString LogRecorder::textOf(const QString &category) const
{
    QStringList lines;
    for (const Message &message : m_messages) {
        if (message.category == category)
            lines << message.text;
    }
    return lines.join(u'\n');
}

QString LogRecorder::allText() const
{
    QStringList lines;
    for (const Message &message : m_messages)
        lines << message.category + QStringLiteral(": ") + message.text;
    return lines.join(u'\n');
}
