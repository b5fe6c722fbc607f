#pragma once

#include "LinkClient.h"

#include <QString>

#include <optional>

// Where the task counts run: the site's connection string, or, when the site names a
// read-only login for them, the string the link server gives for that login's request code
// (asked for at every refresh, and never the site's string instead). Their connections
// carry applicationName.
struct CountConnection
{
    QString connectionString;
    QString applicationName;
    std::optional<LinkAddress> readOnlyLink;
};
