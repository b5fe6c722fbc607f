#pragma once

class QLoggingCategory;
class QThread;

// Waits for a worker's thread that was told to end (its event loop quit, its running call
// cancelled through the driver): up to boundMs, then, after a warning in the category, for
// as long as it takes. Nothing of a worker may outlive its owner, and every call a worker
// makes ends by itself within its own limit; the warning shows a limit that did not hold.
void joinWorkerThread(QThread &thread, int boundMs, const QLoggingCategory &category);
