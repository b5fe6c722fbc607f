#pragma once

#include <QFile>

// PalvenMainUpdate.log in the program folder, begun anew by each run: the steps of the
// last update and how it ended. The updater is started with its output on the null
// device, so this file and the window are where a failure can be read.
class UpdateLog
{
public:
    UpdateLog();
    void write(const QString &line);

private:
    QFile m_file;
};
