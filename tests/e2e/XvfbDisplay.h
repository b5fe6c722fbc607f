#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>

// A virtual X display of its own for one test: Xvfb picks a free display number and
// reports it (-displayfd), so that tests running at once do not collide. Stopped when
// destroyed.
class XvfbDisplay
{
public:
    // The screen's size in pixels: Width x Height unless a test asks for another.
    explicit XvfbDisplay(QSize screen = {Width, Height});
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;

    static constexpr int Width = 1280;
    static constexpr int Height = 800;

    QSize screen() const { return m_screen; }
    // False when Xvfb did not report its display within a few seconds.
    bool start();
    // ":N"
    const QString &name() const { return m_name; }
    // The system environment with DISPLAY set to this display, for the programs under test.
    QProcessEnvironment environment() const;
    QString errorText();

private:
    QSize m_screen;
    QProcess m_process;
    QString m_name;
};
