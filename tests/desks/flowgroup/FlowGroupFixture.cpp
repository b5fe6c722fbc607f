/*
 * Sets up the shared state for the flow-group dialog tests. The constructor opens a database for
 * the chosen backend and points the fake launcher at it as a super administrator. It then seeds
 * three flow groups, one chart-control row and one report row for fg001, and an id counter
 * standing at 3. The static helpers find a demo bitmap under the source database folder and load
 * its bytes. value and count read single results back, so tests can check what the dialog wrote.
 */
#include "FlowGroupFixture.h"

#include "data/DbQuery.h"

#include <QFile>

// m_launcher receives a pointer into m_database. This works only because the header declares
// m_database before m_launcher, so the database is constructed first.
FlowGroupFixture::FlowGroupFixture(DbBackend backend)
    : m_database(backend)
    , m_launcher(&m_database.db())
{
    m_launcher.loginContext.userId = QStringLiteral("ADMIN");
    m_launcher.loginContext.userName = QStringLiteral("系统管理员");
    m_launcher.loginContext.superAdmin = true;
    // One statement serves all three rows. flowName and flowCaption are both bound from :name, so
    // each group starts with the two equal, and valid is always 1.
    const QString insert = QStringLiteral(
        "insert into SY_flowGroup (groupId, flowName, flowCaption, System, OrderIdx, normalPicName, hotPicName, "
        "Visible, normalPic, hotPic, valid) values (:id, :name, :name, :system, :order, :normalName, :hotName, "
        ":visible, :normal, :hot, 1)");
    // A null variant typed as a byte array, bound so the picture columns get NULL rather than an
    // empty value.
    const QVariant noPicture(QMetaType(QMetaType::QByteArray));
    DbQuery::execute(db(), insert,
                     {{QStringLiteral("id"), QStringLiteral("fg001")}, {QStringLiteral("name"), QStringLiteral("销售流程")},
                      {QStringLiteral("system"), QStringLiteral("全部")}, {QStringLiteral("order"), 2},
                      {QStringLiteral("normalName"), QStringLiteral("xs_n.bmp")}, {QStringLiteral("hotName"), QStringLiteral("xs_h.bmp")},
                      {QStringLiteral("visible"), 1}, {QStringLiteral("normal"), pictureBytes(QStringLiteral("xs_n.bmp"))},
                      {QStringLiteral("hot"), pictureBytes(QStringLiteral("xs_h.bmp"))}});
    // fg002 has order 1, below fg001's 2, is hidden, and has empty picture names with NULL
    // pictures.
    DbQuery::execute(db(), insert,
                     {{QStringLiteral("id"), QStringLiteral("fg002")}, {QStringLiteral("name"), QStringLiteral("采购流程")},
                      {QStringLiteral("system"), QStringLiteral("纺织外贸")}, {QStringLiteral("order"), 1},
                      {QStringLiteral("normalName"), QString()}, {QStringLiteral("hotName"), QString()},
                      {QStringLiteral("visible"), 0}, {QStringLiteral("normal"), noPicture}, {QStringLiteral("hot"), noPicture}});
    // fg003 binds Visible as a NULL int and has picture names but no stored pictures. Dialogs meet
    // names whose bytes are missing.
    DbQuery::execute(db(), insert,
                     {{QStringLiteral("id"), QStringLiteral("fg003")}, {QStringLiteral("name"), QStringLiteral("生产流程")},
                      {QStringLiteral("system"), QStringLiteral("全部")}, {QStringLiteral("order"), 3},
                      {QStringLiteral("normalName"), QStringLiteral("gone_n.bmp")}, {QStringLiteral("hotName"), QStringLiteral("gone_h.bmp")},
                      {QStringLiteral("visible"), QVariant(QMetaType(QMetaType::Int))}, {QStringLiteral("normal"), noPicture},
                      {QStringLiteral("hot"), noPicture}});
    DbQuery::execute(db(), QStringLiteral("insert into sy_flowGroup_ctrls (groupId, itemType, itemName, itemCaption, LinkmoduleSubId) "
                                          "values ('fg001', 'TFlatSpeedButton', 'flow_bit_1', '客户资料', '010101')"));
    DbQuery::execute(db(), QStringLiteral("insert into SY_flowGroup_report_module (groupId, module_id, sub_module_id, order_idx) "
                                          "values ('fg001', '07', '0701', 1)"));
    // The counter row uses prefix 'fg' and 3, matching the three seeded ids. The tests expect the
    // next new group to be fg004.
    DbQuery::execute(db(), QStringLiteral("insert into SY_MaxBH (BHType, BHstr, MaxNo) values ('SY_flowGroup', 'fg', 3)"));
}

QString FlowGroupFixture::picturePath(const QString &name)
{
    // For example, "xs_n.bmp" becomes <sourceDbFolder>/demo/pictures/flow/xs_n.bmp.
    return TestDatabase::sourceDbFolder() + QStringLiteral("/demo/pictures/flow/") + name;
}

QByteArray FlowGroupFixture::pictureBytes(const QString &name)
{
    QFile file(picturePath(name));
    // qFatal stops the run, so a missing demo bitmap cannot turn into an empty byte array that a
    // comparison might accept.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("The picture %s is missing", qPrintable(file.fileName()));
    return file.readAll();
}

// Only the group id is bound as a parameter. The result is whatever the scalar query returns for
// that one row and column.
QVariant FlowGroupFixture::value(const QString &groupId, const QString &column)
{
    // The column name is the test's own text, never a value.
    return DbQuery::scalar(db(), QStringLiteral("select ") + column + QStringLiteral(" from SY_flowGroup where groupId = :id"),
                           {{QStringLiteral("id"), groupId}});
}

// Takes any single-value statement, such as count(*) or select MaxNo, and converts the result to
// int.
int FlowGroupFixture::count(const QString &statement)
{
    return DbQuery::scalar(db(), statement).toInt();
}
