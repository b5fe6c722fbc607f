#pragma once

class QString;
class TempProgramFolder;

// Writes an executable shell script named programName into the program folder that, when
// run, writes the number of arguments it was given into markerName beside it. It stands
// in for programs of the suite that the shell starts and does not wait for.
void writeMarkerProgram(const TempProgramFolder &folder, const QString &programName, const QString &markerName);
