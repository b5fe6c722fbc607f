/*
 * Runs the user administration page: a table of accounts, an editor for the chosen account's name
 * and three flags, and a RightsTree. The tree holds the account's own rights, with a column naming
 * the roles that grant each form. Reading goes reload, then fillUsers, then showUser, each from a
 * fresh connection; saving, adding and password resets go through m_session.write, and a save
 * reads the page again. m_shownUserId and m_edited tell offerToSave which account has unsaved
 * edits, so choosing another account, reloading or adding one first asks to save them.
 */
#include "UserAdminPage.h"

#include "AccountDialogs.h"
#include "AdminSession.h"
#include "RightsTree.h"
#include "data/Database.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Q = PermissionAdminQueries;

namespace {

QPushButton *toolButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

QCheckBox *flagBox(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(objectName);
    return box;
}

} // namespace

UserAdminPage::UserAdminPage(const AdminSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_add(toolButton(QStringLiteral("addUser"), QStringLiteral("新增用户"), this))
    , m_password(toolButton(QStringLiteral("resetPassword"), QStringLiteral("重置密码"), this))
    , m_save(toolButton(QStringLiteral("saveUser"), QStringLiteral("保存"), this))
    , m_users(new QTableWidget(this))
    , m_userId(new QLabel(this))
    , m_userName(new QLineEdit(this))
    , m_locked(flagBox(QStringLiteral("locked"), QStringLiteral("锁定账号(&L)"), this))
    , m_superAdmin(flagBox(QStringLiteral("superAdmin"), QStringLiteral("超级管理员(&S)"), this))
    , m_canDesign(flagBox(QStringLiteral("canDesign"), QStringLiteral("设计权限(&D)"), this))
    , m_rights(new RightsTree(true, this))
{
    m_users->setObjectName(QStringLiteral("users"));
    m_userId->setObjectName(QStringLiteral("userId"));
    m_userName->setObjectName(QStringLiteral("userName"));
    m_users->setColumnCount(3);
    m_users->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("状态")});
    m_users->verticalHeader()->hide();
    m_users->horizontalHeader()->setStretchLastSection(true);
    m_users->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_users->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_users->setSelectionMode(QAbstractItemView::SingleSelection);
    m_users->setTabKeyNavigation(false);
    m_users->setFixedWidth(320);
    buildLayout();
    connectActions();
    reload();
}

UserAdminPage::~UserAdminPage()
{
    // The list goes with the children, after the rows it would show.
    m_users->blockSignals(true);
}

void UserAdminPage::buildLayout()
{
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(m_add);
    toolbar->addWidget(m_password);
    toolbar->addWidget(m_save);
    toolbar->addStretch();

    auto *flags = new QHBoxLayout;
    flags->addWidget(m_locked);
    flags->addWidget(m_superAdmin);
    flags->addWidget(m_canDesign);
    flags->addStretch();
    auto *details = new QFormLayout;
    details->addRow(QStringLiteral("用户编号："), m_userId);
    auto *nameLabel = new QLabel(QStringLiteral("用户名称(&N)："), this);
    nameLabel->setBuddy(m_userName);
    details->addRow(nameLabel, m_userName);
    details->addRow(QString(), flags);
    auto *right = new QVBoxLayout;
    right->addLayout(details);
    right->addWidget(new QLabel(QStringLiteral("本人权限（勾选）与角色权限："), this));
    right->addWidget(m_rights, 1);

    auto *columns = new QHBoxLayout;
    columns->addWidget(m_users);
    columns->addLayout(right, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(columns, 1);

    setTabOrder(m_users, m_userName);
    setTabOrder(m_userName, m_locked);
    setTabOrder(m_locked, m_superAdmin);
    setTabOrder(m_superAdmin, m_canDesign);
    setTabOrder(m_canDesign, m_rights->filter());
    setTabOrder(m_rights->filter(), m_rights->tree());
    setTabOrder(m_rights->tree(), m_save);
    setTabOrder(m_save, m_add);
    setTabOrder(m_add, m_password);
}

void UserAdminPage::connectActions()
{
    // Wraps a parameterless member handler in a slot run through the host's guarded call, dropping
    // the signal's arguments.
    const auto guarded = [this](void (UserAdminPage::*handler)()) {
        return [this, handler] { m_session.host().guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(m_users, &QTableWidget::currentCellChanged, this, guarded(&UserAdminPage::userChosen));
    // Enter in the name field saves, like the button.
    connect(m_userName, &QLineEdit::returnPressed, this, guarded(&UserAdminPage::save));
    connect(m_add, &QPushButton::clicked, this, guarded(&UserAdminPage::addUser));
    connect(m_password, &QPushButton::clicked, this, guarded(&UserAdminPage::resetPassword));
    connect(m_save, &QPushButton::clicked, this, guarded(&UserAdminPage::save));

    // textEdited and clicked come only from the user, not from setText or setChecked in showUser.
    // The tree's itemChanged also fires on filling, so showUser clears the flag at its end.
    const auto edited = [this] { m_edited = true; };
    connect(m_userName, &QLineEdit::textEdited, this, edited);
    for (QCheckBox *box : {m_locked, m_superAdmin, m_canDesign})
        connect(box, &QCheckBox::clicked, this, edited);
    connect(m_rights->tree(), &QTreeWidget::itemChanged, this, edited);
}

void UserAdminPage::reload()
{
    // A true answer means saveShown ran and already called reload, so the page is not read twice.
    if (offerToSave())
        return;
    const QString chosen = chosenUserId();
    {
        const auto db = m_session.open();
        m_rows = Q::users(*db);
        m_rights->setCatalogue(Q::catalogue(*db));
    }
    fillUsers(chosen);
}

void UserAdminPage::fillUsers(const QString &chosenUserId)
{
    // Row 0 is chosen when the remembered id is gone or empty.
    int chosenRow = 0;
    {
        // No userChosen fires while rows are rebuilt and the current cell is set, so no save is
        // offered midway; showUser runs once afterwards.
        const QSignalBlocker blocker(m_users);
        m_users->setRowCount(0);
        for (const Q::UserRow &user : std::as_const(m_rows)) {
            const int row = m_users->rowCount();
            m_users->insertRow(row);
            m_users->setItem(row, 0, new QTableWidgetItem(user.userId));
            m_users->setItem(row, 1, new QTableWidgetItem(user.userName));
            m_users->setItem(row, 2, new QTableWidgetItem(user.locked ? QStringLiteral("锁定") : QStringLiteral("正常")));
            if (user.userId.compare(chosenUserId, Qt::CaseInsensitive) == 0)
                chosenRow = row;
        }
        if (!m_rows.isEmpty())
            m_users->setCurrentCell(chosenRow, 0);
    }
    showUser();
}

void UserAdminPage::userChosen()
{
    // After a save, the reload inside it keeps the newly current account, since chosenUserId reads
    // the current row.
    if (!offerToSave())
        showUser();
}

bool UserAdminPage::offerToSave()
{
    if (!m_edited || m_shownUserId.isEmpty())
        return false;
    // Cleared before the question: declining drops the edits and nothing asks again.
    m_edited = false;
    return m_session.askToSave(QStringLiteral("用户%1").arg(m_shownUserId)) && saveShown();
}

void UserAdminPage::showUser()
{
    const int row = m_users->currentRow();
    const bool chosen = row >= 0 && row < m_rows.size();
    for (QWidget *field : {static_cast<QWidget *>(m_userName), static_cast<QWidget *>(m_locked),
                           static_cast<QWidget *>(m_superAdmin), static_cast<QWidget *>(m_canDesign),
                           static_cast<QWidget *>(m_rights), static_cast<QWidget *>(m_password),
                           static_cast<QWidget *>(m_save)})
        field->setEnabled(chosen);
    // With no row, an empty UserRow clears every field and m_shownUserId, which stops offerToSave
    // and saveShown.
    const Q::UserRow user = chosen ? m_rows.at(row) : Q::UserRow{};
    m_shownUserId = user.userId;
    m_userId->setText(user.userId);
    m_userName->setText(user.userName);
    m_locked->setChecked(user.locked);
    m_superAdmin->setChecked(user.superAdmin);
    m_canDesign->setChecked(user.canDesign);
    if (!chosen) {
        m_rights->setRights({});
        m_edited = false;
        return;
    }
    const auto db = m_session.open();
    // Own rights check the boxes; role rights only fill the role column, listing the granting role
    // ids for each form.
    m_rights->setRights(Q::rights(*db, Q::Holder::User, user.userId), Q::roleRightsOfUser(*db, user.userId));
    // The check changes made by setRights marked the page edited; reset so only later user changes
    // count.
    m_edited = false;
}

QString UserAdminPage::chosenUserId() const
{
    const int row = m_users->currentRow();
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).userId : QString();
}

Q::UserRow UserAdminPage::editedUser() const
{
    // Built from the shown id, not the current row, which during userChosen already points at the
    // next account; the name is trimmed.
    return {m_shownUserId, m_userName->text().trimmed(), m_locked->isChecked(), m_superAdmin->isChecked(),
            m_canDesign->isChecked()};
}

void UserAdminPage::addUser()
{
    // Pending edits are asked about first. The answer is ignored, as a save reloads the page
    // itself.
    offerToSave();
    NewUserDialog dialog(m_session, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString hash = m_session.passwordHashText(dialog.password());
    // Flags stay at their defaults: unlocked, no super administrator flag, no design right.
    const Q::UserRow user{dialog.userId(), dialog.userName()};
    bool added = false;
    if (!m_session.write(QStringLiteral("Adding the user %1").arg(user.userId),
                         [&](Database &db) { added = Q::addUser(db, user, hash); }, hash))
        return;
    if (!added) {
        m_session.refuse(QStringLiteral("用户编号%1已存在！").arg(user.userId));
        return;
    }
    m_session.inform(QStringLiteral("数据保存成功！"));
    {
        const auto db = m_session.open();
        // Only the account list is read again; fillUsers then selects and shows the new account,
        // matching its id without regard to case.
        m_rows = Q::users(*db);
    }
    fillUsers(user.userId);
}

void UserAdminPage::resetPassword()
{
    // Acts on the current row's account without offering to save edits, since only the password
    // changes.
    const QString userId = chosenUserId();
    if (userId.isEmpty())
        return;
    PasswordResetDialog dialog(m_session, userId, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString hash = m_session.passwordHashText(dialog.password());
    if (m_session.write(QStringLiteral("Setting the password of %1").arg(userId),
                        [&](Database &db) { Q::setPasswordHash(db, userId, hash); }, hash))
        m_session.inform(QStringLiteral("密码重置成功！"));
}

void UserAdminPage::save()
{
    saveShown();
}

bool UserAdminPage::saveShown()
{
    const Q::UserRow user = editedUser();
    if (user.userId.isEmpty())
        return false;
    // Checked here so a refused row is reported without any write.
    const QString refusal = Q::administratorRefusal(user);
    if (!refusal.isEmpty()) {
        m_session.refuse(refusal);
        return false;
    }
    // offered holds every form of the tree, hidden ones included, so forms outside the filter are
    // stored as their boxes stand too.
    const Q::Rights granted = m_rights->granted();
    const Q::Rights offered = m_rights->offered();
    if (!m_session.write(QStringLiteral("Saving the user %1").arg(user.userId),
                         [&](Database &db) { Q::saveUser(db, user, granted, offered); }))
        return false;
    m_edited = false;
    m_session.inform(QStringLiteral("数据保存成功！"));
    // Read again so the status column and the role grants show the stored state.
    reload();
    return true;
}
