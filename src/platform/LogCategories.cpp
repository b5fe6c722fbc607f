#include "LogCategories.h"

// Debug messages are off until a logging rule turns them on; information and above go out.

Q_LOGGING_CATEGORY(lcAdmin, "palvenor.admin", QtInfoMsg)
Q_LOGGING_CATEGORY(lcConfig, "palvenor.config", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDb, "palvenor.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesks, "palvenor.desks", QtInfoMsg)
Q_LOGGING_CATEGORY(lcKeepAlive, "palvenor.keepalive", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLink, "palvenor.link", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLogin, "palvenor.login", QtInfoMsg)
Q_LOGGING_CATEGORY(lcMessages, "palvenor.messages", QtInfoMsg)
Q_LOGGING_CATEGORY(lcPlugins, "palvenor.plugins", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShell, "palvenor.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStartup, "palvenor.startup", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "palvenor.update", QtInfoMsg)
