#pragma once

#include "FakeLauncher.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// A database with three flow groups and the counter of their ids, a program folder for the
// pictures the dialogs write out, and the launch seam of an administrator on both:
//   fg001 销售流程  order 2, both pictures (xs_n.bmp, xs_h.bmp), a chart row and a report row
//   fg002 采购流程  order 1, hidden, no pictures
//   fg003 生产流程  order 3, Visible null, picture names set but no pictures stored
// The counter gives fg004 next. Pictures are the demo site's bitmaps.
class FlowGroupFixture
{
public:
    explicit FlowGroupFixture(DbBackend backend);

    Database &db() { return m_database.db(); }
    FakeLauncher &launcher() { return m_launcher; }
    TempProgramFolder &programFolder() { return m_folder; }

    // A bitmap of db/demo/pictures/flow, e.g. "cg_h.bmp": its path and its bytes.
    static QString picturePath(const QString &name);
    static QByteArray pictureBytes(const QString &name);

    QVariant value(const QString &groupId, const QString &column);
    int count(const QString &statement);

private:
    TestDatabase m_database;
    TempProgramFolder m_folder;
    FakeLauncher m_launcher;
};
