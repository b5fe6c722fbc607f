#pragma once

#include "platform/AppError.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Database;

// A system of the catalogue (SY_ModuleMain).
struct SystemRow
{
    QString moduleId;
    QString moduleName;
    int idx = 0;
};

// A launchable form of a system (SY_ModuleSub), every column the shell reads.
struct FormRow
{
    static constexpr int ParaCount = 11; // FormPara1 .. FormPara11

    QString moduleId;
    QString moduleSubId;
    QString formName;
    QString formFile;
    int formId = 0;
    int formType = 0;
    QString formPara;
    QStringList formParas = QStringList(ParaCount, QString()); // FormPara1 .. FormPara11
    int idx = 0;
    bool isValid = true;
    QString warSql;
};

// A row of PV_FileUpdate without its content.
struct PublishedFileRow
{
    QString fileName;
    QString filePath;
    QString fileType;
    QDateTime editDate;
};

// A file to store in PV_FileUpdate, and the forms whose FormFile it becomes.
struct FileToPublish
{
    QString fileName;
    QString filePath;
    QString fileType;
    QDateTime createDate;
    QDateTime editDate;
    QByteArray content;
    QList<FormRow> owners; // only the keys are used
};

// A write refused for what it asks (a taken id, a system that still has forms); the text
// is for the administrator as it stands.
class SettingsRefusal : public AppError
{
public:
    using AppError::AppError;
};

// The statements of the module settings over SY_ModuleMain, SY_ModuleSub and
// PV_FileUpdate. Every write runs in one transaction; failures throw DbError, refusals
// SettingsRefusal, and nothing of a failed write is kept.
namespace ModuleSettingsQueries {

QList<SystemRow> systems(Database &db);
// The forms of one system, or of every system for an empty id; by system, Idx, id.
QList<FormRow> forms(Database &db, const QString &moduleId = {});

void addSystem(Database &db, const SystemRow &system);
void changeSystem(Database &db, const SystemRow &system);
// Refused while the system has forms.
void removeSystem(Database &db, const QString &moduleId);
// Idx becomes 1, 2, ... in the order of the ids.
void orderSystems(Database &db, const QStringList &moduleIds);

void addForm(Database &db, const FormRow &form);
void changeForm(Database &db, const FormRow &form);
// The form and the rights that grant it (SY_Purview, sy_role_right).
void removeForm(Database &db, const QString &moduleId, const QString &moduleSubId);
void orderForms(Database &db, const QString &moduleId, const QStringList &moduleSubIds);

QList<PublishedFileRow> publishedFiles(Database &db);
// Replaces the row of the same FileName (the key the login's update looks files up by)
// and makes the file the FormFile of each owner. A replacement whose edit date is not in
// a later minute than the row's gets a later one, so that the workstations fetch it.
void publishFile(Database &db, const FileToPublish &file);
void removeFile(Database &db, const QString &fileName);

} // namespace ModuleSettingsQueries
