#include "EventGuard.h"

#include "AppError.h"
#include "LogCategories.h"
#include "MessageBoxes.h"

#include <QPointer>
#include <QThread>
#include <QWidget>

void showUncaughtError(QWidget *parent, std::exception_ptr error)
{
    const QString text = errorText(error);
    qCWarning(lcShell).noquote() << "Error shown in the default error box:" << text;
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        MessageBoxes::showError(parent, text);
        return;
    }
    // A worker never opens a window: the box is shown by the user-interface thread, over
    // the parent if it still exists then.
    QMetaObject::invokeMethod(
        app, [owner = QPointer<QWidget>(parent), text] { MessageBoxes::showError(owner.data(), text); },
        Qt::QueuedConnection);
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
