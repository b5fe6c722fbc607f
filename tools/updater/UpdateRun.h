#pragma once

#include <QString>

#include <functional>

class PackageManifest;
class UpdatePackage;

// One run of the updater in the program folder: waits for the shell to end, checks the
// package in "updateFile", puts its files in place all together or not at all, records
// the package's version in SYSTEMSET.INI SERVER/版本号, removes the package and starts
// the shell again.
class UpdateRun
{
public:
    // percent 0-100 and a short Chinese text of what is being done.
    using Progress = std::function<void(int percent, const QString &text)>;

    struct Outcome
    {
        bool updated = false;   // the new set is in place and its version recorded
        bool restarted = false; // the shell was started again
        QString version;        // the package's version, once known
        QString message;        // in plain words, for the window and the log
    };

    explicit UpdateRun(int waitSeconds);

    // Never throws.
    Outcome run(const Progress &progress);

    // The package the shell downloaded: "updateFile/" + the name updatevert.ini offers.
    static QString packagePath();
    // The shell to wait for and start again: SYSTEMSET.INI SERVER/主程序名称 when it is a
    // plain file name, else "palvenor".
    static QString mainProgramName();

private:
    void apply(const Progress &progress, Outcome &outcome);
    void waitForShell(const Progress &progress, const QString &mainProgram) const;
    void install(const Progress &progress, const UpdatePackage &package, const PackageManifest &manifest) const;

    int m_waitSeconds;
};
