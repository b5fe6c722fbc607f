#pragma once

#include <QStringList>

class QTextStream;

// db init --connection ADO
// db demo --connection ADO [--modules DIR]
// db call --connection ADO PROCEDURE [@name=value ...]
//     (Get_SY_MaxBH: an @Len that is not a whole number from 1 to 50 is refused before
//     the database is touched)
int runDbCommand(const QStringList &args, QTextStream &out, QTextStream &err);
// user password --connection ADO USERID   (the new password comes on standard input)
int runUserCommand(const QStringList &args, QTextStream &out, QTextStream &err);
