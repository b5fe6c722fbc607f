#include "LogCategories.h"

Q_LOGGING_CATEGORY(lcConfig, "palvenor.config")
Q_LOGGING_CATEGORY(lcDb, "palvenor.db")
Q_LOGGING_CATEGORY(lcKeepAlive, "palvenor.keepalive")
Q_LOGGING_CATEGORY(lcLink, "palvenor.link")
Q_LOGGING_CATEGORY(lcLogin, "palvenor.login")
Q_LOGGING_CATEGORY(lcPlugins, "palvenor.plugins")
Q_LOGGING_CATEGORY(lcShell, "palvenor.shell")
Q_LOGGING_CATEGORY(lcStartup, "palvenor.startup")
Q_LOGGING_CATEGORY(lcUpdate, "palvenor.update")
