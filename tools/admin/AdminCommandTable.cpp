/*
 * Lists the command groups palvenor-admin offers, each pairing a name with its runner and its
 * usage text. adminCommandGroups hands the array out as a span, and its order is both the order
 * --help prints and the order runAdminCommand searches for a name.
 */
#include "AdminCommand.h"

#include "CipherCommands.h"
#include "DbCommands.h"
#include "IniCommand.h"

// One row per command group; each group's runner lives in source files of its own.
namespace {

const AdminCommandGroup Groups[] = {
    {"hash", runHashCommand, "hash [--key KEY] TEXT"},
    {"maintenance-hash", runMaintenanceHashCommand, "maintenance-hash   (reads the password from standard input)"},
    {"encrypt", runEncryptCommand, "encrypt --key KEY --key-size N --mode N [--iv IV] --form N TEXT"},
    {"ini", runIniCommand, "ini get FILE SECTION KEY [--default D] [--int|--bool]\nini set FILE SECTION KEY VALUE"},
    {"db", runDbCommand,
     "db init --connection ADO [--db DIR]\n"
     "db demo --connection ADO [--modules DIR] [--extra NAME ...] [--db DIR]\n"
     "db call --connection ADO PROCEDURE [@name=value ...]"},
    {"user", runUserCommand, "user password --connection ADO USERID   (reads the password from standard input)"},
};

} // namespace

std::span<const AdminCommandGroup> adminCommandGroups()
{
    return Groups;
}
