#pragma once

#include <palvenorqt/HostClient.h>
#include <palvenorqt/LaunchArgs.h>

#include <QString>

#include <functional>

class Database;

// Runs one action of the module settings on a connection of its own. A refusal is shown
// as it stands; any other failure shows `failure` (what did not happen, in the
// administrator's words) and logs the driver's text. True when the action ran through.
bool runSettingsAction(const HostClient &host, const LaunchArgs &args, const QString &failure,
                       const std::function<void(Database &)> &action);

// Asks a yes/no question with the shell's message box; true for yes.
bool confirmSettings(const HostClient &host, const QString &question);
