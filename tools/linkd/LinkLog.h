#pragma once

class QString;

// One line on stderr, prefixed with the program name. Callers never pass a connection
// string or a password.
void linkLog(const QString &line);
