/*
 * Replaces the MessageBoxes handler with one that records each request with its parent and answers
 * it from a queue. The destructor puts the previous handler back.
 */
#include "MessageRecorder.h"

MessageRecorder::MessageRecorder(MessageAnswer defaultAnswer)
    : m_previous(MessageBoxes::handler())
    , m_defaultAnswer(defaultAnswer)
{
    // The handler captures this, so it must be replaced before the recorder is gone, which the
    // destructor does.
    MessageBoxes::setHandler([this](QWidget *parent, const MessageRequest &request) {
        return answer(parent, request);
    });
}

MessageRecorder::~MessageRecorder()
{
    MessageBoxes::setHandler(m_previous);
}

void MessageRecorder::enqueue(MessageAnswer answer)
{
    m_answers.enqueue(answer);
}

QStringList MessageRecorder::texts() const
{
    QStringList result;
    for (const Record &record : m_records)
        result.append(record.request.text);
    return result;
}

MessageAnswer MessageRecorder::answer(QWidget *parent, const MessageRequest &request)
{
    m_records.append({parent, request});
    // Queued answers are used first, in order; once the queue is empty, every box gets the
    // default. One enqueued answer and two boxes give that answer, then the default.
    return m_answers.isEmpty() ? m_defaultAnswer : m_answers.dequeue();
}
