/*
 * Keeps a UTF-8 copy of the message, so what() returns a pointer that lives as long as the error.
 */
#include "AppError.h"

AppError::AppError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{
}

const char *AppError::what() const noexcept
{
    return m_utf8.constData();
}

QString errorText(std::exception_ptr error)
{
    try {
        // Rethrowing sorts the error by type; AppError is caught first because it is itself a
        // std::exception.
        std::rethrow_exception(error);
    } catch (const AppError &appError) {
        return appError.message();
    } catch (const std::exception &other) {
        return QString::fromLocal8Bit(other.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}
