#pragma once

#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

// What a user does and sees on an X display, through xdotool: windows found by their
// names, keys typed into the focused window, mouse clicks and drags at screen positions.
// Window ids are xdotool's decimal ids. Waits poll every pollMs milliseconds.
class Desktop
{
public:
    explicit Desktop(QProcessEnvironment environment, int pollMs = 100);

    // True once the condition holds, false when it did not within timeoutMs; it is asked
    // every pollMs milliseconds while events are processed.
    bool poll(const std::function<bool()> &condition, int timeoutMs = 30000) const;
    // Ids of the shown windows whose name matches the (extended) regular expression.
    QStringList windows(const QString &nameRegex) const;
    // The first shown window whose name matches, once there is one; empty after timeoutMs.
    QString waitForWindow(const QString &nameRegex, int timeoutMs = 30000) const;
    // True once no shown window's name matches.
    bool waitUntilGone(const QString &nameRegex, int timeoutMs = 30000) const;
    // True once the window of this id is no longer shown.
    bool waitUntilClosed(const QString &id, int timeoutMs = 30000) const;
    QString windowName(const QString &id) const;
    qint64 windowPid(const QString &id) const;
    // Where the window is on the screen.
    QRect windowGeometry(const QString &id) const;

    void focus(const QString &id) const;
    void type(const QString &text) const;
    // xdotool key names, e.g. "Return", "Escape", "Down".
    void key(const QString &keys) const;
    void click(const QPoint &screenPosition) const;
    // Saves the whole screen as a PNG file; false when it could not be taken.
    bool screenshot(const QString &path) const;
    // Presses the left button at `from`, moves in steps to `to` and lets go there.
    void drag(const QPoint &from, const QPoint &to) const;

private:
    void bindMissingCharacters(const QString &text) const;
    QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) const;

    QProcessEnvironment m_environment;
    int m_pollMs;
};
