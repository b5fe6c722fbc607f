#pragma once

#include "FakeLauncher.h"
#include "PluginDeskHost.h"
#include "PluginTestSupport.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"

#include <QByteArray>
#include <QMdiArea>
#include <QString>
#include <QVariantMap>

#include <memory>

class PluginHost;
class TfrmFlowDeskMain;

// What the flow desk stands on in a widget test: a program folder, a database of its own,
// the launch seam and a plug-in host over an MDI area. A test writes its rows first, then
// logs a user in (the user's row, the login context and the user's catalogue) and opens
// desks. The members go in the reverse order of their declaration, the host first.
class FlowDeskSite
{
public:
    // A row of sy_flowGroup_ctrls; a null picture unless one is given.
    struct ChartItem
    {
        QString groupId{};
        QString name{};
        QString type = QStringLiteral("TFlatSpeedButton");
        QString caption{};
        int left = 200;
        QString pictureName{};
        QByteArray picture{};
        int tag = 9;
        QString link{};
    };

    explicit FlowDeskSite(DbBackend backend);
    ~FlowDeskSite();
    FlowDeskSite(const FlowDeskSite &) = delete;
    FlowDeskSite &operator=(const FlowDeskSite &) = delete;

    void exec(const QString &statement, const QVariantMap &params = {});
    // A visible group of the bar; a highlighted picture only when one is given.
    void addGroup(const QString &groupId, const QString &caption, int order, const QString &hotPictureName = {},
                  const QByteArray &hotPicture = {});
    void addChartItem(const ChartItem &item);
    // After the user's rights are written: the user's row and the desk's login.
    void logIn(const QString &userId, const QString &userName, bool superAdmin);

    // A shown and active desk of 1200 by 700 pixels.
    std::unique_ptr<TfrmFlowDeskMain> openDesk();
    // Chooses the group as the group bar does for a click; false when the bar lacks it.
    static bool chooseGroup(TfrmFlowDeskMain &desk, const QString &groupId);

    TempProgramFolder folder;
    TestDatabase test;
    FakeLauncher launcher;
    QMdiArea mdiArea;
    MessageReceiver receiver;
    std::unique_ptr<PluginHost> host;
    std::unique_ptr<PluginDeskHost> deskHost;
};
