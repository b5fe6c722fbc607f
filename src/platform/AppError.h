#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// An error whose text the user may see. Handlers let it propagate; the event guard
// shows it in the default error box so that no exception crosses the event loop.
class AppError : public std::exception
{
public:
    explicit AppError(QString message);

    const QString &message() const { return m_message; }
    const char *what() const noexcept override;

private:
    QString m_message;
    QByteArray m_utf8;
};

// The text of any caught error, for the user or the log: an AppError's message, another
// standard exception's what(), or "Unknown error".
QString errorText(std::exception_ptr error);
