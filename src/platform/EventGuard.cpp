#include "EventGuard.h"

#include "AppError.h"
#include "LogCategories.h"
#include "MessageBoxes.h"

void showUncaughtError(QWidget *parent, std::exception_ptr error)
{
    const QString text = errorText(error);
    qCWarning(lcShell).noquote() << "Error shown in the default error box:" << text;
    MessageBoxes::showError(parent, text);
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
