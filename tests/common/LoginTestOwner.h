#pragma once

#include "login/LoginOwner.h"

#include <QString>

// The main window's side of the login dialogs, recorded for the tests.
class LoginTestOwner final : public LoginOwner
{
public:
    explicit LoginTestOwner(Database &db)
        : m_db(db)
    {
    }

    Database &loginDatabase() override { return m_db; }
    void setFrmColse(qint32 closeState) override { frmColse = closeState; }
    void minimizeMainWindow() override { ++minimizeCalls; }

    qint32 frmColse = 0;
    int minimizeCalls = 0;

private:
    Database &m_db;
};
