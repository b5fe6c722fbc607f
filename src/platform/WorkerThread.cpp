/*
 * Joins a worker thread in two stages: waits up to boundMs, then logs a warning in the category
 * and waits without limit.
 */
#include "WorkerThread.h"

#include <QLoggingCategory>
#include <QThread>

void joinWorkerThread(QThread &thread, int boundMs, const QLoggingCategory &category)
{
    if (thread.wait(boundMs))
        return;
    qCWarning(category).noquote() << "The worker thread" << thread.objectName() << "has not ended within" << boundMs
                                  << "ms; waiting for it";
    thread.wait();
}
