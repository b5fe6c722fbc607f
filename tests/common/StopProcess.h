#pragma once

class QProcess;

// Ends a process that a test started and waits for it: asked to terminate first, killed
// when it has not ended within five seconds. Does nothing when it is not running.
void stopProcess(QProcess &process);
