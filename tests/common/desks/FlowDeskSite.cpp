/*
 * Builds everything the flow desk needs in a widget test and offers helpers to seed its tables,
 * log a user in and drive the desk. Rows go in through the test database's own connection. logIn
 * then writes the user row, builds the login context and the user's catalogue, and creates the
 * plug-in host and desk host; openDesk dereferences the desk host, so logIn has to come first.
 * chooseGroup imitates a click by emitting the group bar's signal itself.
 */
#include "FlowDeskSite.h"

#include "data/DbQuery.h"
#include "desks/FlowGroupBar.h"
#include "desks/U_FlowDeskMain.h"
#include "shell/ModuleCatalog.h"
#include "shell/PluginHost.h"

#include <QListWidget>
#include <QTest>

namespace {

// A null QVariant of type QByteArray binds as SQL NULL, so an empty picture is stored as NULL
// rather than as a zero-length blob.
QVariant blobOrNull(const QByteArray &bytes)
{
    return bytes.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(bytes);
}

} // namespace

// Members are built in declaration order, so the program folder is switched and the database is
// open before the launcher receives a pointer to it.
FlowDeskSite::FlowDeskSite(DbBackend backend)
    : test(backend)
    , launcher(&test.db())
{
}

FlowDeskSite::~FlowDeskSite() = default;

void FlowDeskSite::exec(const QString &statement, const QVariantMap &params)
{
    DbQuery::execute(test.db(), statement, params);
}

void FlowDeskSite::addGroup(const QString &groupId, const QString &caption, int order, const QString &hotPictureName,
                            const QByteArray &hotPicture)
{
    // The group id fills both groupId and flowName, and every group is written with Visible set to
    // 1.
    exec(QStringLiteral("insert into SY_flowGroup (groupId, flowName, flowCaption, OrderIdx, hotPicName, hotPic, Visible)"
                        " values (:id, :id, :caption, :order, :pictureName, :picture, 1)"),
         {{QStringLiteral("id"), groupId},
          {QStringLiteral("caption"), caption},
          {QStringLiteral("order"), order},
          {QStringLiteral("pictureName"), hotPictureName},
          {QStringLiteral("picture"), blobOrNull(hotPicture)}});
}

void FlowDeskSite::addChartItem(const ChartItem &item)
{
    // Top, width and height are fixed at 40, 73 and 65, so only left tells apart items placed in
    // the same group.
    exec(QStringLiteral("insert into sy_flowGroup_ctrls (groupId, itemName, itemType, itemCaption, leftPos, topPos,"
                        " width, Height, visible, valid, Pic1FileName, Pic1, tag, LinkmoduleSubId)"
                        " values (:group, :name, :type, :caption, :left, 40, 73, 65, 1, 1, :pictureName, :picture, :tag, :link)"),
         {{QStringLiteral("group"), item.groupId},
          {QStringLiteral("name"), item.name},
          {QStringLiteral("type"), item.type},
          {QStringLiteral("caption"), item.caption},
          {QStringLiteral("left"), item.left},
          {QStringLiteral("pictureName"), item.pictureName},
          {QStringLiteral("picture"), blobOrNull(item.picture)},
          {QStringLiteral("tag"), item.tag},
          {QStringLiteral("link"), item.link}});
}

void FlowDeskSite::logIn(const QString &userId, const QString &userName, bool superAdmin)
{
    // The user row is inserted before ModuleCatalog::fill, because the catalogue is read from the
    // database for this user id.
    exec(QStringLiteral("insert into SY_User (UserID, UserName, Valid, super_admin) values (:id, :name, 'Y', :super)"),
         {{QStringLiteral("id"), userId}, {QStringLiteral("name"), userName}, {QStringLiteral("super"), superAdmin ? 1 : 0}});
    launcher.loginContext = {userId, userName, superAdmin, false, test.connectionString()};
    ModuleCatalog::fill(test.db(), userId, launcher.catalogue);
    // The host is created before the desk host, which receives a reference to *host.
    host = std::make_unique<PluginHost>(launcher.loginContext, &mdiArea, &receiver);
    deskHost = std::make_unique<PluginDeskHost>(launcher, *host);
}

std::unique_ptr<TfrmFlowDeskMain> FlowDeskSite::openDesk()
{
    auto desk = std::make_unique<TfrmFlowDeskMain>(launcher, *deskHost);
    // The unique_ptr owns the desk, so closing it must not delete the widget out from under that
    // pointer.
    desk->setAttribute(Qt::WA_DeleteOnClose, false);
    desk->resize(1200, 700);
    desk->show();
    desk->activateWindow();
    // Not becoming active only logs a warning; the test continues with the desk as it is.
    if (!QTest::qWaitForWindowActive(desk.get()))
        qWarning("The desk did not become the active window.");
    return desk;
}

bool FlowDeskSite::chooseGroup(TfrmFlowDeskMain &desk, const QString &groupId)
{
    // Walks the bar's groups in order and emits for the first item whose curBh equals groupId.
    for (int g = 0; g < desk.groupBar()->groupCount(); ++g) {
        QListWidget *list = desk.groupBar()->group(g);
        for (int i = 0; i < list->count(); ++i) {
            if (FlowGroupBar::curBh(list->item(i)) == groupId) {
                emit desk.groupBar()->itemChosen(list->item(i));
                return true;
            }
        }
    }
    return false;
}
