#pragma once

#include "app/LoginContext.h"
#include "data/Database.h"
#include "data/MemTable.h"
#include "platform/AppError.h"
#include "shell/ModuleLauncher.h"

#include <QList>
#include <QString>

// The launch seam as a widget test hands it to a window: the test's own database and
// catalogue, a login of the test's choosing, and a record of every launch and every tab
// the window asked for, in order. The seam's own look-ups, OpenModule, CloseModule and
// HasModuleRight run as in the shell, on these.
class FakeLauncher final : public ModuleLauncher
{
public:
    struct Launch
    {
        LaunchValues values;
        bool byInitDllEvt = false; // InitDllEvt; otherwise CallDllForm
    };
    struct Tab
    {
        QString moduleId;
        QString caption;
        bool operator==(const Tab &) const = default;
    };

    // The login's connection string is the database's, as in the shell.
    explicit FakeLauncher(Database *db = nullptr)
        : m_db(db)
    {
        if (db)
            loginContext.connectionString = db->connectionString();
    }

    const LoginContext &login() const override { return loginContext; }
    Database &database() override
    {
        if (!m_db)
            throw AppError(QStringLiteral("The test gave the launcher no database."));
        return *m_db;
    }
    const MemTable &CDS1() const override { return catalogue; }
    bool InitDllEvt(const LaunchValues &values) override
    {
        launches.append({values, true});
        return true;
    }
    bool CallDllForm(const LaunchValues &values) override
    {
        launches.append({values, false});
        return true;
    }
    void ChgForm(const QString &mModuleId, const QString &mFormCaption) override
    {
        tabs.append({mModuleId, mFormCaption});
    }

    LoginContext loginContext;
    MemTable catalogue;
    QList<Launch> launches;
    QList<Tab> tabs;

private:
    Database *m_db;
};
