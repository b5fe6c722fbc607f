#pragma once

#include <QStringList>

class QTextStream;

// hash [--key KEY] TEXT: the password hash text the login compares with PassWord.
int runHashCommand(const QStringList &args, QTextStream &out, QTextStream &err);
// encrypt --key KEY --key-size N --mode N [--iv IV] --form N TEXT: EncryptString's result.
int runEncryptCommand(const QStringList &args, QTextStream &out, QTextStream &err);
// maintenance-hash: the maintenance-password verifier of a password read from stdin.
int runMaintenanceHashCommand(const QStringList &args, QTextStream &out, QTextStream &err);
