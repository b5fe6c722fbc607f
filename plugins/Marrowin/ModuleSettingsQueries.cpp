/*
 * Reads and writes the module catalogue (systems in SY_ModuleMain, forms in SY_ModuleSub) and the
 * published files in PV_FileUpdate, through DbQuery with named parameters. Each change opens a
 * Transaction and checks its preconditions inside it. If a check fails, it throws SettingsRefusal
 * with a message for the administrator; otherwise it commits only after every statement has run,
 * so a refusal partway leaves nothing committed. The helpers keep the form column list, its
 * parameter names and its row mapping together, so inserts, updates and selects agree.
 */
#include "ModuleSettingsQueries.h"

#include "ModuleFilePublishing.h"

#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/Transaction.h"

#include <QSqlQuery>
#include <QVariant>
#include <QVariantMap>

namespace {

// Qt binds a null QString as NULL; the catalogue's text columns hold '' for nothing.
QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

QString paraColumn(int number)
{
    // Produces FormPara1 through FormParaN, where N is FormRow::ParaCount.
    return QStringLiteral("FormPara%1").arg(number);
}

// The column order here must match the placeholder order that addForm builds, so the two must
// change together.
QString formColumns()
{
    QString columns = QStringLiteral("ModuleID, ModuleSubID, FormName, FormFile, FormID, FormType, FormPara");
    for (int i = 1; i <= FormRow::ParaCount; ++i)
        columns += QStringLiteral(", ") + paraColumn(i);
    return columns + QStringLiteral(", Idx, IsValid, warSql");
}

// Text columns are trimmed except warSql, which is kept exactly as stored. IsValid counts as true
// only when it equals 1.
FormRow formOf(const QSqlQuery &query)
{
    FormRow form;
    form.moduleId = query.value(QStringLiteral("ModuleID")).toString().trimmed();
    form.moduleSubId = query.value(QStringLiteral("ModuleSubID")).toString().trimmed();
    form.formName = query.value(QStringLiteral("FormName")).toString().trimmed();
    form.formFile = query.value(QStringLiteral("FormFile")).toString().trimmed();
    form.formId = query.value(QStringLiteral("FormID")).toInt();
    form.formType = query.value(QStringLiteral("FormType")).toInt();
    form.formPara = query.value(QStringLiteral("FormPara")).toString().trimmed();
    for (int i = 1; i <= FormRow::ParaCount; ++i)
        form.formParas[i - 1] = query.value(paraColumn(i)).toString().trimmed();
    form.idx = query.value(QStringLiteral("Idx")).toInt();
    form.isValid = query.value(QStringLiteral("IsValid")).toInt() == 1;
    form.warSql = query.value(QStringLiteral("warSql")).toString();
    return form;
}

QVariantMap formKey(const QString &moduleId, const QString &moduleSubId)
{
    return {{QStringLiteral("moduleId"), moduleId}, {QStringLiteral("moduleSubId"), moduleSubId}};
}

// The keys are the placeholder names, without the colon, used by addForm and changeForm. The key
// fields pass through as given, while every other text value goes through text().
QVariantMap formValues(const FormRow &form)
{
    QVariantMap values = formKey(form.moduleId, form.moduleSubId);
    values.insert(QStringLiteral("formName"), text(form.formName));
    values.insert(QStringLiteral("formFile"), text(form.formFile));
    values.insert(QStringLiteral("formId"), form.formId);
    values.insert(QStringLiteral("formType"), form.formType);
    values.insert(QStringLiteral("formPara"), text(form.formPara));
    for (int i = 1; i <= FormRow::ParaCount; ++i)
        values.insert(QStringLiteral("formPara%1").arg(i), text(form.formParas.value(i - 1)));
    values.insert(QStringLiteral("idx"), form.idx);
    values.insert(QStringLiteral("isValid"), form.isValid ? 1 : 0);
    values.insert(QStringLiteral("warSql"), text(form.warSql));
    return values;
}

int countOf(Database &db, const QString &statement, const QVariantMap &params)
{
    // A NULL result converts to 0, so a missing count reads as none.
    return DbQuery::scalar(db, statement, params).toInt();
}

bool systemExists(Database &db, const QString &moduleId)
{
    return countOf(db, QStringLiteral("select count(*) from SY_ModuleMain where ModuleID = :moduleId"),
                   {{QStringLiteral("moduleId"), moduleId}})
        > 0;
}

bool formExists(Database &db, const QString &moduleId, const QString &moduleSubId)
{
    return countOf(db,
                   QStringLiteral("select count(*) from SY_ModuleSub where ModuleID = :moduleId and ModuleSubID = :moduleSubId"),
                   formKey(moduleId, moduleSubId))
        > 0;
}

} // namespace

namespace ModuleSettingsQueries {

QList<SystemRow> systems(Database &db)
{
    // Values are read by their position in the select list.
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select ModuleID, ModuleName, Idx from SY_ModuleMain order by Idx, ModuleID"));
    QList<SystemRow> rows;
    while (query.next())
        rows.append({query.value(0).toString().trimmed(), query.value(1).toString().trimmed(), query.value(2).toInt()});
    return rows;
}

QList<FormRow> forms(Database &db, const QString &moduleId)
{
    const QString select = QStringLiteral("select ") + formColumns() + QStringLiteral(" from SY_ModuleSub");
    const QString order = QStringLiteral(" order by ModuleID, Idx, ModuleSubID");
    // An empty moduleId reads the forms of every system. Either way, rows come ordered by system,
    // then Idx, then form id.
    QSqlQuery query = moduleId.isEmpty()
        ? DbQuery::run(db, select + order)
        : DbQuery::run(db, select + QStringLiteral(" where ModuleID = :moduleId") + order, {{QStringLiteral("moduleId"), moduleId}});
    QList<FormRow> rows;
    while (query.next())
        rows.append(formOf(query));
    return rows;
}

void addSystem(Database &db, const SystemRow &system)
{
    // The existence check and the insert share the transaction; a throw leaves it uncommitted.
    Transaction transaction(db);
    if (systemExists(db, system.moduleId))
        throw SettingsRefusal(QStringLiteral("系统编号“%1”已经存在。").arg(system.moduleId));
    DbQuery::execute(db, QStringLiteral("insert into SY_ModuleMain (ModuleID, ModuleName, Idx) values (:moduleId, :name, :idx)"),
                     {{QStringLiteral("moduleId"), system.moduleId},
                      {QStringLiteral("name"), text(system.moduleName)},
                      {QStringLiteral("idx"), system.idx}});
    transaction.commit();
}

void changeSystem(Database &db, const SystemRow &system)
{
    Transaction transaction(db);
    if (!systemExists(db, system.moduleId))
        throw SettingsRefusal(QStringLiteral("系统“%1”已不存在。").arg(system.moduleId));
    DbQuery::execute(db, QStringLiteral("update SY_ModuleMain set ModuleName = :name, Idx = :idx where ModuleID = :moduleId"),
                     {{QStringLiteral("moduleId"), system.moduleId},
                      {QStringLiteral("name"), text(system.moduleName)},
                      {QStringLiteral("idx"), system.idx}});
    transaction.commit();
}

void removeSystem(Database &db, const QString &moduleId)
{
    Transaction transaction(db);
    // A system that still has forms is refused; its forms must be removed first.
    if (countOf(db, QStringLiteral("select count(*) from SY_ModuleSub where ModuleID = :moduleId"),
                {{QStringLiteral("moduleId"), moduleId}})
        > 0)
        throw SettingsRefusal(QStringLiteral("系统“%1”下还有模块，请先删除这些模块。").arg(moduleId));
    DbQuery::execute(db, QStringLiteral("delete from SY_ModuleMain where ModuleID = :moduleId"),
                     {{QStringLiteral("moduleId"), moduleId}});
    transaction.commit();
}

void orderSystems(Database &db, const QStringList &moduleIds)
{
    Transaction transaction(db);
    // Idx becomes the 1-based position in the list, so {B, A} gives B an Idx of 1 and A an Idx of
    // 2. Systems not in the list keep their Idx, and an unknown id updates nothing.
    for (qsizetype i = 0; i < moduleIds.size(); ++i)
        DbQuery::execute(db, QStringLiteral("update SY_ModuleMain set Idx = :idx where ModuleID = :moduleId"),
                         {{QStringLiteral("moduleId"), moduleIds.at(i)}, {QStringLiteral("idx"), int(i + 1)}});
    transaction.commit();
}

void addForm(Database &db, const FormRow &form)
{
    Transaction transaction(db);
    if (!systemExists(db, form.moduleId))
        throw SettingsRefusal(QStringLiteral("系统“%1”已不存在。").arg(form.moduleId));
    // Checks for a duplicate inside the same transaction as the insert.
    if (formExists(db, form.moduleId, form.moduleSubId))
        throw SettingsRefusal(QStringLiteral("模块编号“%1”在系统“%2”中已经存在。").arg(form.moduleSubId, form.moduleId));
    QString values = QStringLiteral(":moduleId, :moduleSubId, :formName, :formFile, :formId, :formType, :formPara");
    for (int i = 1; i <= FormRow::ParaCount; ++i)
        values += QStringLiteral(", :formPara%1").arg(i);
    values += QStringLiteral(", :idx, :isValid, :warSql");
    DbQuery::execute(db, QStringLiteral("insert into SY_ModuleSub (") + formColumns() + QStringLiteral(") values (") + values + u')',
                     formValues(form));
    transaction.commit();
}

void changeForm(Database &db, const FormRow &form)
{
    Transaction transaction(db);
    // Only non-key columns are updated; the module and form ids select the row and cannot be
    // changed here.
    if (!formExists(db, form.moduleId, form.moduleSubId))
        throw SettingsRefusal(QStringLiteral("模块“%1”已不存在。").arg(form.moduleSubId));
    QString assignments = QStringLiteral("FormName = :formName, FormFile = :formFile, FormID = :formId, FormType = :formType, "
                                         "FormPara = :formPara");
    for (int i = 1; i <= FormRow::ParaCount; ++i)
        assignments += QStringLiteral(", %1 = :formPara%2").arg(paraColumn(i)).arg(i);
    assignments += QStringLiteral(", Idx = :idx, IsValid = :isValid, warSql = :warSql");
    DbQuery::execute(db, QStringLiteral("update SY_ModuleSub set ") + assignments
                             + QStringLiteral(" where ModuleID = :moduleId and ModuleSubID = :moduleSubId"),
                     formValues(form));
    transaction.commit();
}

void removeForm(Database &db, const QString &moduleId, const QString &moduleSubId)
{
    Transaction transaction(db);
    const QString where = QStringLiteral(" where ModuleID = :moduleId and ModuleSubID = :moduleSubId");
    // The form's permission rows in SY_Purview and sy_role_right are deleted before the form
    // itself, all in the same transaction.
    for (const char *table : {"SY_Purview", "sy_role_right", "SY_ModuleSub"})
        DbQuery::execute(db, QStringLiteral("delete from ") + QLatin1String(table) + where, formKey(moduleId, moduleSubId));
    transaction.commit();
}

void orderForms(Database &db, const QString &moduleId, const QStringList &moduleSubIds)
{
    Transaction transaction(db);
    for (qsizetype i = 0; i < moduleSubIds.size(); ++i) {
        QVariantMap values = formKey(moduleId, moduleSubIds.at(i));
        values.insert(QStringLiteral("idx"), int(i + 1));
        DbQuery::execute(db, QStringLiteral("update SY_ModuleSub set Idx = :idx where ModuleID = :moduleId and ModuleSubID = :moduleSubId"),
                         values);
    }
    transaction.commit();
}

QList<PublishedFileRow> publishedFiles(Database &db)
{
    // Rows come sorted by name, and FilesPage keeps this order for its table rows.
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select FileName, FilePath, FileType, FileEditDate from PV_FileUpdate order by FileName"));
    QList<PublishedFileRow> rows;
    while (query.next())
        rows.append({query.value(0).toString().trimmed(), query.value(1).toString().trimmed(),
                     query.value(2).toString().trimmed(), query.value(3).toDateTime()});
    return rows;
}

void publishFile(Database &db, const FileToPublish &file)
{
    Transaction transaction(db);
    // The previous edit date is read before the delete. An invalid date, meaning no such row,
    // keeps the file's own date.
    const QDateTime editDate = ModuleFilePublishing::editDateAfter(
        file.editDate, DbQuery::scalar(db, QStringLiteral("select FileEditDate from PV_FileUpdate where FileName = :name"),
                                       {{QStringLiteral("name"), file.fileName}})
                           .toDateTime());
    // Deleting and then inserting replaces every earlier row with this FileName.
    DbQuery::execute(db, QStringLiteral("delete from PV_FileUpdate where FileName = :name"), {{QStringLiteral("name"), file.fileName}});
    DbQuery::execute(db,
                     QStringLiteral("insert into PV_FileUpdate (FileName, FilePath, FileCreateDate, FileEditDate, Files, FileType)"
                                    " values (:name, :path, :created, :edited, :content, :type)"),
                     {{QStringLiteral("name"), file.fileName},
                      {QStringLiteral("path"), text(file.filePath)},
                      {QStringLiteral("created"), file.createDate},
                      {QStringLiteral("edited"), editDate},
                      {QStringLiteral("content"), file.content},
                      {QStringLiteral("type"), text(file.fileType)}});
    // Each ticked form takes the file name as its FormFile. A form deleted in the meantime updates
    // no rows and throws, so the file row inserted above is not committed either.
    for (const FormRow &owner : file.owners) {
        QVariantMap values = formKey(owner.moduleId, owner.moduleSubId);
        values.insert(QStringLiteral("name"), file.fileName);
        if (DbQuery::execute(db, QStringLiteral("update SY_ModuleSub set FormFile = :name where ModuleID = :moduleId and ModuleSubID = :moduleSubId"),
                             values)
            == 0)
            throw SettingsRefusal(QStringLiteral("模块“%1”已不存在。").arg(owner.moduleSubId));
    }
    transaction.commit();
}

void removeFile(Database &db, const QString &fileName)
{
    Transaction transaction(db);
    // Forms that name the file in FormFile are left as they are.
    DbQuery::execute(db, QStringLiteral("delete from PV_FileUpdate where FileName = :name"), {{QStringLiteral("name"), fileName}});
    transaction.commit();
}

} // namespace ModuleSettingsQueries
