#pragma once

#include <QString>

#include <memory>

class Database;

// A connection of the plug-in's own for one action of a form, opened from the ADO string
// the plug-in received, under a name that no other connection of the process uses (the
// plug-in's name and a serial number). Closed and removed when the Database goes. Throws
// DbError when it cannot be opened.
std::unique_ptr<Database> openPluginConnection(const QString &pluginName, const QString &connectionString);
