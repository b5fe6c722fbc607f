#pragma once

#include <QLoggingCategory>

// The shell's logging categories, one per area. Information, warnings and errors are on;
// debug output of one is turned on with QT_LOGGING_RULES="palvenor.db.debug=true" (or a
// qtlogging.ini), as Qt documents. ShellLog sends every message to standard error and to
// palvenor.log in the program folder.
Q_DECLARE_LOGGING_CATEGORY(lcAdmin)     // palvenor.admin: the administration plug-ins
Q_DECLARE_LOGGING_CATEGORY(lcConfig)     // palvenor.config: profile files, settings
Q_DECLARE_LOGGING_CATEGORY(lcDb)         // palvenor.db: connections, statements, procedures
Q_DECLARE_LOGGING_CATEGORY(lcDesks)     // palvenor.desks: the flow, favourites and operator desks and their editors
Q_DECLARE_LOGGING_CATEGORY(lcKeepAlive)  // palvenor.keepalive: the probe and reopening the connection
Q_DECLARE_LOGGING_CATEGORY(lcLink)       // palvenor.link: the link server exchange
Q_DECLARE_LOGGING_CATEGORY(lcLogin)      // palvenor.login: login and module-file update
Q_DECLARE_LOGGING_CATEGORY(lcMessages) // palvenor.messages: messages, notification window, assignment dialogs
Q_DECLARE_LOGGING_CATEGORY(lcPlugins)    // palvenor.plugins: loading and calling plug-ins
Q_DECLARE_LOGGING_CATEGORY(lcShell)      // palvenor.shell: the main window and its windows
Q_DECLARE_LOGGING_CATEGORY(lcStartup)    // palvenor.startup: start-up and shut-down order
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)     // palvenor.update: self-update and the close-time swap
