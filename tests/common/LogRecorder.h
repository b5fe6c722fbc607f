#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Records the messages of the process while it lives (they still reach the handler that
// was installed before), so that a test can check what was logged and what was not.
class LogRecorder
{
public:
    struct Message
    {
        QtMsgType type;
        QString category;
        QString text;
    };

    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder &) = delete;
    LogRecorder &operator=(const LogRecorder &) = delete;

    const QList<Message> &messages() const { return m_messages; }
    // Every message of the category, one a line.
    QString textOf(const QString &category) const;
    // Every message, one a line, with its category first.
    QString allText() const;

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QList<Message> m_messages;
    QtMessageHandler m_previous;
};
