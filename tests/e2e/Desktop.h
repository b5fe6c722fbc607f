#pragma once

#include <QImage>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QRgb>
#include <QString>
#include <QStringList>

// What a user does and sees on an X display, through xdotool and ImageMagick's import:
// windows found by their names, keys typed into the focused window, mouse clicks at
// screen positions, and screenshots of the whole screen. Window ids are xdotool's
// decimal ids. Waits poll every pollMs milliseconds.
class Desktop
{
public:
    explicit Desktop(QProcessEnvironment environment, int pollMs = 100);

    // Ids of the shown windows whose name matches the (extended) regular expression.
    QStringList windows(const QString &nameRegex) const;
    // The first shown window whose name matches, once there is one; empty after timeoutMs.
    QString waitForWindow(const QString &nameRegex, int timeoutMs = 30000) const;
    // True once no shown window's name matches.
    bool waitUntilGone(const QString &nameRegex, int timeoutMs = 30000) const;
    QString windowName(const QString &id) const;
    qint64 windowPid(const QString &id) const;

    void focus(const QString &id) const;
    void type(const QString &text) const;
    // xdotool key names, e.g. "Return", "Escape", "Down".
    void key(const QString &keys) const;
    void click(const QPoint &screenPosition) const;
    QImage screenshot() const;

    // The smallest rectangle holding every pixel of exactly this colour inside `area`
    // (the whole image when empty); empty when there is none.
    static QRect boundingBox(const QImage &image, QRgb colour, const QRect &area = {});

private:
    void bindMissingCharacters(const QString &text) const;
    QByteArray run(const QString &program, const QStringList &arguments, int *exitCode = nullptr) const;

    QProcessEnvironment m_environment;
    int m_pollMs;
};
