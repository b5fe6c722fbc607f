#pragma once

#include <QApplication>

#include <exception>
#include <utility>

class QWidget;

// Logs an error that escaped a handler and shows it in the default error box; on a worker
// thread the box is handed to the user-interface thread.
void showUncaughtError(QWidget *parent, std::exception_ptr error);

// Event handlers enter through this guard so that no exception crosses Qt's event loop.
template<typename Handler>
void guarded(QWidget *parent, Handler &&handler)
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        showUncaughtError(parent, std::current_exception());
    }
}

// The application object of the shell: errors that escape any event handler end in
// the default error box instead of terminating the process.
class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
