#pragma once

#include <palvenorqt/HostClient.h>
#include <palvenorqt/LaunchArgs.h>

#include <QString>

#include <functional>
#include <memory>

class Database;

// What the administration forms share: the host, the launch values, a connection of the
// plug-in's own for each action, password hash texts, and the one way a write is run and
// reported.
class AdminSession
{
public:
    AdminSession(const HostClient &host, const LaunchArgs &args);

    const HostClient &host() const { return m_host; }
    std::unique_ptr<Database> open() const;

    // Runs the write on a connection of its own. On failure (nothing is written: each write
    // is one transaction) the driver's text goes to the log, with `secret` blanked out of
    // it, and the user reads that the data was not saved. True when done.
    bool write(const QString &what, const std::function<void(Database &)> &work, const QString &secret = {}) const;

    // The password hash text the login compares; AppError when the host cannot make it.
    QString passwordHashText(const QString &password) const;

    void inform(const QString &text) const;
    void refuse(const QString &text) const;
    bool confirm(const QString &text) const;
    // "<what>的修改尚未保存，是否保存？": true for yes.
    bool askToSave(const QString &what) const;

private:
    HostClient m_host;
    LaunchArgs m_args;
};
