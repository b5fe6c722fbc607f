#include "PluginConnection.h"

#include "data/ClientName.h"
#include "data/Database.h"

std::unique_ptr<Database> openPluginConnection(const QString &pluginName, const QString &connectionString)
{
    // One action may lead to another launch of the same plug-in while its connection is
    // still open, so every connection gets a name of its own.
    static int serial = 0;
    auto db = std::make_unique<Database>(connectionString, pluginName + QLatin1Char('-') + QString::number(++serial));
    db->setApplicationName(ClientName::forPurpose(ClientName::of(), pluginName));
    db->open();
    return db;
}
