#pragma once

class Database;

// A transaction on a connection for the lifetime of the object: commit() makes its work
// permanent, leaving the scope without commit() (an exception) rolls it back. On SQLite it
// takes the write lock at once (BEGIN IMMEDIATE), so that two connections that read and
// then write wait for each other instead of failing. A Transaction opened while another is
// open on the same connection joins it: only the outermost one commits or rolls back.
//
//     Transaction transaction(db);
//     DbQuery::execute(db, ...);
//     transaction.commit();
class Transaction
{
public:
    explicit Transaction(Database &db);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    bool m_outermost = false;
    bool m_finished = false;
};
