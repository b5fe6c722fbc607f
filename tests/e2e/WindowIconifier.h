#pragma once

#include <QString>

// What a window manager does when the user minimises a top-level window (its minimise
// button), and when he brings it back from the task bar: WM_STATE becomes IconicState and
// the window is unmapped; WM_STATE becomes NormalState and the window is mapped and
// raised. The test display runs no window manager, so the test plays its part.
bool iconifyWindow(const QString &display, const QString &windowId);
bool restoreWindow(const QString &display, const QString &windowId);
