#include "EventGuard.h"

#include "AppError.h"
#include "MessageBoxes.h"

void showUncaughtError(QWidget *parent, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppError &appError) {
        MessageBoxes::showError(parent, appError.message());
    } catch (const std::exception &other) {
        MessageBoxes::showError(parent, QString::fromLocal8Bit(other.what()));
    } catch (...) {
        MessageBoxes::showError(parent, QStringLiteral("Unknown error"));
    }
}

GuardedApplication::GuardedApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showUncaughtError(nullptr, std::current_exception());
        return false;
    }
}
