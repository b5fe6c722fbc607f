/*
 * Lets the logged-in user change his own password. OK runs changePassword under the host's guard.
 * It first checks that the two new entries match after trimming, then hashes the old and new
 * passwords through an AdminSession. On a new connection it updates SY_User only where both the
 * user id and the old hash match. Zero changed rows is reported as a wrong old password and clears
 * that field, whether the password was wrong or the row changed in between. Success closes the
 * form.
 */
#include "PasswordChangeForm.h"

#include "AdminSession.h"
#include "PluginConnection.h"
#include "data/Database.h"
#include "data/DbQuery.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit *passwordEdit(const QString &objectName, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

PasswordChangeForm::PasswordChangeForm(const HostClient &host, const LaunchArgs &args, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_args(args)
    , m_oldPassword(passwordEdit(QStringLiteral("oldPassword"), this))
    , m_newPassword(passwordEdit(QStringLiteral("newPassword"), this))
    , m_confirmPassword(passwordEdit(QStringLiteral("confirmPassword"), this))
    , m_ok(new QPushButton(QStringLiteral("确定"), this))
    , m_cancel(new QPushButton(QStringLiteral("取消"), this))
{
    m_ok->setObjectName(QStringLiteral("ok"));
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_ok->setDefault(true);

    auto *fields = new QFormLayout;
    // A plain label: the form changes only the account from the launch values, never a chosen one.
    fields->addRow(QStringLiteral("用户："), new QLabel(args.userName, this));
    fields->addRow(QStringLiteral("原密码："), m_oldPassword);
    fields->addRow(QStringLiteral("新密码："), m_newPassword);
    fields->addRow(QStringLiteral("确认新密码："), m_confirmPassword);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    layout->addStretch();
    resize(360, 200);

    // changePassword catches nothing itself, so hashing and database errors propagate to guarded.
    connect(m_ok, &QPushButton::clicked, this, [this] { m_host.guarded([this] { changePassword(); }); });
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

void PasswordChangeForm::changePassword()
{
    // Trimmed only for this check. The untrimmed text is hashed, so "abc " is stored with its
    // blank.
    if (m_newPassword->text().trimmed() != m_confirmPassword->text().trimmed()) {
        m_host.showMessage(QStringLiteral("两次输入的新密码不一致！"), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
        m_confirmPassword->clear();
        m_confirmPassword->setFocus();
        return;
    }
    const AdminSession session(m_host, m_args);
    const QString oldHash = session.passwordHashText(m_oldPassword->text());
    const QString newHash = session.passwordHashText(m_newPassword->text());
    const QVariantMap user{{QStringLiteral("userId"), m_args.userId}, {QStringLiteral("oldHash"), oldHash}};
    int changed = 0;
    {
        const auto db = openPluginConnection(QStringLiteral("Quillet"), m_args.connectionString);
        const QVariant matches = DbQuery::scalar(
            *db, QStringLiteral("select UserID from SY_User where UserID = :userId and PassWord = :oldHash"), user);
        // An invalid result means no row has this id and old hash, so the update is skipped and
        // changed stays 0.
        if (matches.isValid()) {
            QVariantMap update = user;
            update.insert(QStringLiteral("newHash"), newHash);
            // The old hash again: a change made meanwhile elsewhere is not overwritten.
            changed = DbQuery::execute(*db,
                                       QStringLiteral("update SY_User set PassWord = :newHash"
                                                      " where UserID = :userId and PassWord = :oldHash"),
                                       update);
        }
    }
    if (changed == 0) {
        m_host.showMessage(QStringLiteral("原密码错误！"), QStringLiteral("错误提示"), PV_ICON_ERROR);
        m_oldPassword->clear();
        m_oldPassword->setFocus();
        return;
    }
    m_host.showMessage(QStringLiteral("密码修改成功！"), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
    close();
}
