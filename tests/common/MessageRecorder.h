#pragma once

#include "platform/MessageBoxes.h"

#include <QList>
#include <QPointer>
#include <QQueue>
#include <QWidget>

// Records every message box a test causes and answers from a queue (then the default), until destroyed.
class MessageRecorder
{
public:
    struct Record
    {
        QPointer<QWidget> parent;
        MessageRequest request;
    };

    explicit MessageRecorder(MessageAnswer defaultAnswer = MessageAnswer::Ok);
    ~MessageRecorder();
    MessageRecorder(const MessageRecorder &) = delete;
    MessageRecorder &operator=(const MessageRecorder &) = delete;

    // Answers for the next boxes, in order.
    void enqueue(MessageAnswer answer);

    const QList<Record> &records() const { return m_records; }
    qsizetype count() const { return m_records.size(); }
    // The last request; the test must check count() first.
    const MessageRequest &last() const { return m_records.constLast().request; }
    QStringList texts() const;
    void clear() { m_records.clear(); }

private:
    MessageAnswer answer(QWidget *parent, const MessageRequest &request);

    MessageBoxes::Handler m_previous;
    MessageAnswer m_defaultAnswer;
    QQueue<MessageAnswer> m_answers;
    QList<Record> m_records;
};
