#pragma once

#include "platform/AppError.h"

class QSqlError;

// A database failure: a connection string that cannot be used, a connection that does not
// open, a statement the server refused. Its text is the driver's message (or says what is
// wrong with the connection string) and never holds a password. Handlers let it propagate
// to the default error box, as the shell does with every database error it does not expect.
class DbError : public AppError
{
public:
    // ConnectionLost: the session is gone (server ended it, network cut, database file
    // gone); the statement did not fail for what it asked.
    enum class Kind { Statement, ConnectionLost };

    explicit DbError(QString message, Kind kind = Kind::Statement);

    // The driver's text of a failed call, falling back to Qt's own description.
    static DbError fromSqlError(const QSqlError &error, Kind kind = Kind::Statement);

    Kind kind() const { return m_kind; }
    bool isConnectionLost() const { return m_kind == Kind::ConnectionLost; }

private:
    Kind m_kind;
};
