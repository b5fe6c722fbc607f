#pragma once

#include "app/FileSetReplacement.h"
#include "app/UpdateVersionFile.h"

#include <QString>

#include <functional>

class PackageManifest;
class UpdatePackage;

// One run of the updater in the program folder: takes the update lock, finishes or rolls
// back what a killed run left, waits for the shell to end, checks the package in
// "updateFile" against updatevert.ini, puts its files in place all together or not at all
// with the package's version in SYSTEMSET.INI SERVER/版本号, removes the package and starts
// the shell again. After a failure the old set stays, the offer is remembered as failed
// (FailedUpdate) and the shell is started again all the same, so that the workstation
// reaches its login.
class UpdateRun
{
public:
    // percent 0-100 and a short Chinese text of what is being done.
    using Progress = std::function<void(int percent, const QString &text)>;

    struct Outcome
    {
        bool updated = false;   // the new set is in place and its version recorded
        bool current = false;   // nothing to do: the offered version is the installed one
        bool restarted = false; // the shell was started again
        QString version;        // the package's version, once known
        QString message;        // in plain words, for the window and the log
    };

    // afterStep: see FileSetReplacement::StepHook; also called before each new file is written.
    explicit UpdateRun(int waitSeconds, FileSetReplacement::StepHook afterStep = {});

    // Never throws.
    Outcome run(const Progress &progress);

    // The package the shell downloaded: "updateFile/" + the name updatevert.ini offers.
    static QString packagePath();
    // The shell to wait for and start again: SYSTEMSET.INI SERVER/主程序名称 when it is a
    // plain file name, else "palvenor".
    static QString mainProgramName();

private:
    void apply(const Progress &progress, Outcome &outcome);
    void recoverInterrupted(const Progress &progress) const;
    void waitForShell(const Progress &progress, const QString &mainProgram) const;
    void install(const Progress &progress, const UpdatePackage &package, const PackageManifest &manifest) const;
    // message holds %1 for reason.
    void fail(Outcome &outcome, const QString &message, const QString &reason) const;
    void restartShell(const Progress &progress, Outcome &outcome) const;

    int m_waitSeconds;
    FileSetReplacement::StepHook m_afterStep;
    UpdateVersionFile::Offer m_offer;
};
