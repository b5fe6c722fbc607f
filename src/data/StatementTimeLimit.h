#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

class StatementCancel;

// A time limit that the statement cannot switch off: once `seconds` have passed, the
// client cancels what the connection runs through its driver, whatever the server's own
// settings say. The wait runs on a thread of its own; stop() (or the destructor) ends it.
//
//     StatementTimeLimit limit(db.statementCancel(), 5);
//     QSqlQuery q = ...;            // fails once cancelled
//     if (limit.stop()) ...         // the limit ran out
class StatementTimeLimit
{
public:
    StatementTimeLimit(std::shared_ptr<StatementCancel> cancel, int seconds);
    ~StatementTimeLimit();
    StatementTimeLimit(const StatementTimeLimit &) = delete;
    StatementTimeLimit &operator=(const StatementTimeLimit &) = delete;

    // Ends the wait; true when the limit ran out and the cancel was sent.
    bool stop();

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_ranOut = false;
    std::thread m_thread;
};
