/*
 * Builds the account and role dialogs on one base class. The base lays out a form of rows above
 * the OK and Cancel buttons. Each subclass adds its line edits with addField while it is being
 * constructed, and the overridden accept runs the subclass's fieldsAcceptable before it closes.
 * Checks go through refuseUnless, which shows the text through the AdminSession and focuses and
 * selects the field that failed, so the dialog stays open on it. After exec returns accepted,
 * callers read the values through the getters.
 */
#include "AccountDialogs.h"

#include "AdminSession.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The login compares the password without surrounding blanks: so are both typings.
bool samePassword(const QLineEdit *password, const QLineEdit *confirm)
{
    // Only this comparison trims. The password getters return the raw text, so "abc " and "abc"
    // pass here, yet password() still returns "abc ".
    return password->text().trimmed() == confirm->text().trimmed();
}

} // namespace

AccountDialog::AccountDialog(const AdminSession &session, const QString &caption, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_fields(new QFormLayout)
{
    setWindowTitle(caption);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("ok"));
    cancel->setObjectName(QStringLiteral("cancel"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_fields);
    layout->addWidget(buttons);
    setMinimumWidth(320);
}

void AccountDialog::accept()
{
    // reject is not overridden, so Cancel and Escape close the dialog without running any check.
    if (fieldsAcceptable())
        QDialog::accept();
}

QLineEdit *AccountDialog::addField(const QString &objectName, const QString &label, bool password)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(objectName);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    m_fields->addRow(label, edit);
    return edit;
}

bool AccountDialog::refuseUnless(bool condition, const QString &text, QLineEdit *field) const
{
    if (condition)
        return true;
    m_session.refuse(text);
    field->setFocus();
    field->selectAll();
    return false;
}

NewUserDialog::NewUserDialog(const AdminSession &session, QWidget *parent)
    : AccountDialog(session, QStringLiteral("新增用户"), parent)
    , m_userId(addField(QStringLiteral("userId"), QStringLiteral("用户编号：")))
    , m_userName(addField(QStringLiteral("userName"), QStringLiteral("用户名称：")))
    , m_password(addField(QStringLiteral("password"), QStringLiteral("密码："), true))
    , m_confirm(addField(QStringLiteral("confirmPassword"), QStringLiteral("确认密码："), true))
{
    setObjectName(QStringLiteral("newUserDialog"));
}

QString NewUserDialog::userId() const
{
    // Trimmed, so an id of blanks only counts as empty in fieldsAcceptable.
    return m_userId->text().trimmed();
}

QString NewUserDialog::userName() const
{
    return m_userName->text().trimmed();
}

QString NewUserDialog::password() const
{
    return m_password->text();
}

bool NewUserDialog::fieldsAcceptable() const
{
    // The && chain stops at the first refusal. With both id and name empty, only the id is
    // reported. A mismatch focuses the confirm field, not the first password.
    return refuseUnless(!userId().isEmpty(), QStringLiteral("请输入用户编号！"), m_userId)
        && refuseUnless(!userName().isEmpty(), QStringLiteral("请输入用户名称！"), m_userName)
        && refuseUnless(samePassword(m_password, m_confirm), QStringLiteral("两次输入的密码不一致！"), m_confirm);
}

PasswordResetDialog::PasswordResetDialog(const AdminSession &session, const QString &userId, QWidget *parent)
    : AccountDialog(session, QStringLiteral("重置密码"), parent)
    , m_password(nullptr)
    , m_confirm(nullptr)
{
    setObjectName(QStringLiteral("passwordResetDialog"));
    auto *user = addField(QStringLiteral("userId"), QStringLiteral("用户编号："));
    user->setText(userId);
    user->setReadOnly(true);
    // With no focus policy, the first focus and Tab go to the new password field.
    user->setFocusPolicy(Qt::NoFocus);
    m_password = addField(QStringLiteral("password"), QStringLiteral("新密码："), true);
    m_confirm = addField(QStringLiteral("confirmPassword"), QStringLiteral("确认新密码："), true);
}

QString PasswordResetDialog::password() const
{
    return m_password->text();
}

bool PasswordResetDialog::fieldsAcceptable() const
{
    return refuseUnless(samePassword(m_password, m_confirm), QStringLiteral("两次输入的密码不一致！"), m_confirm);
}

RoleDialog::RoleDialog(const AdminSession &session, const QString &roleId, const QString &roleName, QWidget *parent)
    : AccountDialog(session, roleId.isEmpty() ? QStringLiteral("新增角色") : QStringLiteral("修改角色名称"), parent)
    , m_roleId(addField(QStringLiteral("roleId"), QStringLiteral("角色编号：")))
    , m_roleName(addField(QStringLiteral("roleName"), QStringLiteral("角色名称：")))
{
    setObjectName(QStringLiteral("roleDialog"));
    // An empty roleId means a new role with an editable id. Otherwise the id is fixed and only the
    // name can be changed.
    if (!roleId.isEmpty()) {
        m_roleId->setText(roleId);
        m_roleId->setReadOnly(true);
        m_roleId->setFocusPolicy(Qt::NoFocus);
    }
    m_roleName->setText(roleName);
}

QString RoleDialog::roleId() const
{
    return m_roleId->text().trimmed();
}

QString RoleDialog::roleName() const
{
    return m_roleName->text().trimmed();
}

bool RoleDialog::fieldsAcceptable() const
{
    return refuseUnless(!roleId().isEmpty(), QStringLiteral("请输入角色编号！"), m_roleId)
        && refuseUnless(!roleName().isEmpty(), QStringLiteral("请输入角色名称！"), m_roleName);
}
