/*
 * Runs the flow designer's reads and its single write through DbQuery, always with named bound
 * values. The reads give the permission check, the group's caption, the chart rows built into
 * FlowChartItem and fitted to the canvas, and a lookup of sub-module captions. saveChart deletes
 * all of a group's rows and reinserts them inside a Transaction that commits only after every
 * insert has run.
 */
#include "FlowDesignerQueries.h"

#include "data/DbQuery.h"
#include "data/Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace FlowDesignerQueries {

bool isSuperAdministrator(Database &db, const QString &userId)
{
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select super_admin from SY_User where UserID = :userId"),
                                   {{QStringLiteral("userId"), userId}});
    // A user with no row gives false, and so does a super_admin of 0; any other value counts as
    // true.
    return query.next() && query.value(0).toInt() != 0;
}

std::optional<QString> groupCaption(Database &db, const QString &groupId)
{
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select flowCaption from SY_flowGroup where groupId = :groupId"),
                                   {{QStringLiteral("groupId"), groupId}});
    // No row means the group does not exist. An existing group whose caption is blank still yields
    // an empty string, which is not the same as nullopt.
    if (!query.next())
        return std::nullopt;
    return query.value(0).toString().trimmed();
}

QList<FlowChartItem> chartItems(Database &db, const QString &groupId, QSize canvas)
{
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select * from sy_flowGroup_ctrls where groupId = :groupId"),
                                   {{QStringLiteral("groupId"), groupId}});
    QList<FlowChartItem> items;
    while (query.next())
        items.append(FlowChartItem::fromRecord(query.record(), canvas));
    return items;
}

QHash<QString, QString> moduleCaptions(Database &db)
{
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select ModuleID, ModuleSubID, FormName from SY_ModuleSub"));
    QHash<QString, QString> captions;
    while (query.next())
        captions.insert(query.value(0).toString().trimmed() + query.value(1).toString().trimmed(),
                        query.value(2).toString().trimmed());
    return captions;
}

void saveChart(Database &db, const QString &groupId, const QList<FlowChartItem> &items)
{
    // Commit comes only after the delete and every insert. An exception from any of them leaves
    // before it, so the delete never stands alone.
    Transaction transaction(db);
    DbQuery::execute(db, QStringLiteral("delete from sy_flowGroup_ctrls where groupId = :groupId"),
                     {{QStringLiteral("groupId"), groupId}});
    // Items are inserted in list order. An empty list leaves the group with no rows at all.
    for (const FlowChartItem &item : items) {
        DbQuery::execute(
            db,
            QStringLiteral("insert into sy_flowGroup_ctrls (groupId, itemName, itemType, itemCaption, leftPos, topPos,"
                           " width, Height, visible, valid, Pic1FileName, Pic1, tag, LinkmoduleSubId)"
                           " values (:groupId, :itemName, :itemType, :itemCaption, :leftPos, :topPos, :width, :height,"
                           " :visible, :valid, :picName, :pic, :tag, :link)"),
            {{QStringLiteral("groupId"), groupId},
             {QStringLiteral("itemName"), item.itemName},
             {QStringLiteral("itemType"), item.itemType},
             {QStringLiteral("itemCaption"), item.itemCaption},
             {QStringLiteral("leftPos"), item.geometry.x()},
             {QStringLiteral("topPos"), item.geometry.y()},
             {QStringLiteral("width"), item.geometry.width()},
             {QStringLiteral("height"), item.geometry.height()},
             {QStringLiteral("visible"), item.visible ? 1 : 0},
             {QStringLiteral("valid"), item.valid ? 1 : 0},
             {QStringLiteral("picName"), item.pic1FileName},
             {QStringLiteral("pic"), item.pic1.isNull() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(item.pic1)},
             {QStringLiteral("tag"), item.tag},
             {QStringLiteral("link"), item.linkModuleSubId}});
    }
    transaction.commit();
}

} // namespace FlowDesignerQueries
