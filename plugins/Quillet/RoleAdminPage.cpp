/*
 * Runs the role administration page: a table of roles, a checklist of every account as members,
 * and a RightsTree of the catalogue for the chosen role. Reading goes reload, then fillRoles, then
 * showRole, each from a fresh m_session.open(); writes go through m_session.write and then reload.
 * m_shownRoleId is the role whose data the widgets hold, and m_edited records whether they were
 * changed. offerToSave uses both, so leaving a role, reloading or adding one first asks to save
 * pending edits.
 */
#include "RoleAdminPage.h"

#include "AccountDialogs.h"
#include "RightsTree.h"
#include "data/Database.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace Q = PermissionAdminQueries;

namespace {

constexpr int UserIdRole = Qt::UserRole;

QPushButton *toolButton(const QString &objectName, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    return button;
}

// Puts a label above the widget. The label's parent is the widget's parent, and its buddy hands
// the focus from the title's mnemonic to the widget.
QVBoxLayout *titled(const QString &title, QWidget *widget)
{
    auto *layout = new QVBoxLayout;
    auto *label = new QLabel(title, widget->parentWidget());
    label->setBuddy(widget);
    layout->addWidget(label);
    layout->addWidget(widget, 1);
    return layout;
}

} // namespace

RoleAdminPage::RoleAdminPage(const AdminSession &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_add(toolButton(QStringLiteral("addRole"), QStringLiteral("新增角色"), this))
    , m_rename(toolButton(QStringLiteral("renameRole"), QStringLiteral("修改名称"), this))
    , m_delete(toolButton(QStringLiteral("deleteRole"), QStringLiteral("删除角色"), this))
    , m_save(toolButton(QStringLiteral("saveRole"), QStringLiteral("保存"), this))
    , m_roles(new QTableWidget(this))
    , m_members(new QListWidget(this))
    , m_rights(new RightsTree(false, this))
{
    m_roles->setObjectName(QStringLiteral("roles"));
    m_members->setObjectName(QStringLiteral("members"));
    m_roles->setColumnCount(2);
    m_roles->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("名称")});
    m_roles->verticalHeader()->hide();
    m_roles->horizontalHeader()->setStretchLastSection(true);
    m_roles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_roles->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_roles->setSelectionMode(QAbstractItemView::SingleSelection);
    m_roles->setTabKeyNavigation(false);
    m_roles->setFixedWidth(260);
    m_members->setFixedWidth(220);
    buildLayout();
    connectActions();
    reload();
}

RoleAdminPage::~RoleAdminPage()
{
    // The list goes with the children, after the rows it would show.
    m_roles->blockSignals(true);
}

void RoleAdminPage::buildLayout()
{
    auto *toolbar = new QHBoxLayout;
    for (QPushButton *button : {m_add, m_rename, m_delete, m_save})
        toolbar->addWidget(button);
    toolbar->addStretch();

    auto *columns = new QHBoxLayout;
    columns->addWidget(m_roles);
    columns->addLayout(titled(QStringLiteral("角色成员(&M)："), m_members));
    columns->addLayout(titled(QStringLiteral("角色权限："), m_rights), 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addLayout(columns, 1);

    setTabOrder(m_roles, m_members);
    setTabOrder(m_members, m_rights->filter());
    setTabOrder(m_rights->filter(), m_rights->tree());
    setTabOrder(m_rights->tree(), m_save);
    setTabOrder(m_save, m_add);
    setTabOrder(m_add, m_rename);
    setTabOrder(m_rename, m_delete);
}

void RoleAdminPage::connectActions()
{
    // Wraps a parameterless member handler in a slot that calls it through the host's guarded
    // call; the signal's own arguments are dropped.
    const auto guarded = [this](void (RoleAdminPage::*handler)()) {
        return [this, handler] { m_session.host().guarded([this, handler] { (this->*handler)(); }); };
    };
    connect(m_roles, &QTableWidget::currentCellChanged, this, guarded(&RoleAdminPage::roleChosen));
    connect(m_add, &QPushButton::clicked, this, guarded(&RoleAdminPage::addRole));
    connect(m_rename, &QPushButton::clicked, this, guarded(&RoleAdminPage::renameRole));
    connect(m_delete, &QPushButton::clicked, this, guarded(&RoleAdminPage::deleteRole));
    connect(m_save, &QPushButton::clicked, this, guarded(&RoleAdminPage::save));

    // Any member or right box change marks the page edited, including those made while showRole or
    // setCatalogue fill the widgets, which is why showRole clears the flag at its end.
    const auto edited = [this] { m_edited = true; };
    connect(m_members, &QListWidget::itemChanged, this, edited);
    connect(m_rights->tree(), &QTreeWidget::itemChanged, this, edited);
}

void RoleAdminPage::reload()
{
    // A true answer means saveShown already ran and called reload itself, so reading again here
    // would do it twice.
    if (offerToSave())
        return;
    // Taken before m_rows is replaced, so fillRoles can choose the same role again by id.
    const QString chosen = chosenRoleId();
    {
        const auto db = m_session.open();
        m_rows = Q::roles(*db);
        m_rights->setCatalogue(Q::catalogue(*db));
        m_members->clear();
        for (const Q::UserRow &user : Q::users(*db)) {
            auto *item = new QListWidgetItem(user.userId + QStringLiteral(" ") + user.userName, m_members);
            item->setData(UserIdRole, user.userId);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    fillRoles(chosen);
}

void RoleAdminPage::fillRoles(const QString &chosenRoleId)
{
    // Falls back to the first row when the chosen id is missing or empty.
    int chosenRow = 0;
    {
        // Blocked so that building rows and setting the current cell fire no roleChosen, which
        // would offer to save; showRole is called once afterwards instead. With no roles the
        // current row stays -1 and showRole disables the fields.
        const QSignalBlocker blocker(m_roles);
        m_roles->setRowCount(0);
        for (const Q::RoleRow &role : std::as_const(m_rows)) {
            const int row = m_roles->rowCount();
            m_roles->insertRow(row);
            m_roles->setItem(row, 0, new QTableWidgetItem(role.roleId));
            m_roles->setItem(row, 1, new QTableWidgetItem(role.roleName));
            if (role.roleId.compare(chosenRoleId, Qt::CaseInsensitive) == 0)
                chosenRow = row;
        }
        if (!m_rows.isEmpty())
            m_roles->setCurrentCell(chosenRow, 0);
    }
    showRole();
}

void RoleAdminPage::roleChosen()
{
    // When the edits are saved, the reload inside saveShown already shows the newly chosen role,
    // since its id is taken from the current row.
    if (!offerToSave())
        showRole();
}

bool RoleAdminPage::offerToSave()
{
    if (!m_edited || m_shownRoleId.isEmpty())
        return false;
    // Cleared before asking, so a refusal discards the edits and a later call does not ask again.
    m_edited = false;
    return m_session.askToSave(QStringLiteral("角色%1").arg(m_shownRoleId)) && saveShown();
}

void RoleAdminPage::showRole()
{
    const QString roleId = chosenRoleId();
    m_shownRoleId = roleId;
    const bool chosen = !roleId.isEmpty();
    for (QWidget *field : {static_cast<QWidget *>(m_members), static_cast<QWidget *>(m_rights),
                           static_cast<QWidget *>(m_rename), static_cast<QWidget *>(m_delete),
                           static_cast<QWidget *>(m_save)})
        field->setEnabled(chosen);
    QSet<QString> members;
    Q::Rights rights;
    if (chosen) {
        const auto db = m_session.open();
        // Ids are case-folded on both sides, so a membership stored as "admin" checks the account
        // "ADMIN".
        for (const QString &member : Q::membersOf(*db, roleId))
            members.insert(member.toCaseFolded());
        rights = Q::rights(*db, Q::Holder::Role, roleId);
    }
    for (int i = 0; i < m_members->count(); ++i) {
        QListWidgetItem *item = m_members->item(i);
        const bool member = members.contains(item->data(UserIdRole).toString().toCaseFolded());
        item->setCheckState(member ? Qt::Checked : Qt::Unchecked);
    }
    m_rights->setRights(rights);
    // The setCheckState calls above and setRights emit itemChanged, which marked the page edited;
    // cleared so only the user's changes count.
    m_edited = false;
}

QString RoleAdminPage::chosenRoleId() const
{
    const int row = m_roles->currentRow();
    // m_rows and the table rows match one to one, as fillRoles builds them; a row of -1 or one out
    // of range gives an empty id.
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).roleId : QString();
}

void RoleAdminPage::addRole()
{
    // Pending edits are asked about before the dialog. The result is ignored, since a save reloads
    // the page anyway.
    offerToSave();
    RoleDialog dialog(m_session, QString(), QString(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Q::RoleRow role{dialog.roleId(), dialog.roleName()};
    bool added = false;
    if (!m_session.write(QStringLiteral("Adding the role %1").arg(role.roleId),
                         [&](Database &db) { added = Q::addRole(db, role); }))
        return;
    // A taken id writes nothing and is only reported.
    if (!added) {
        m_session.refuse(QStringLiteral("角色编号%1已存在！").arg(role.roleId));
        return;
    }
    m_session.inform(QStringLiteral("数据保存成功！"));
    {
        const auto db = m_session.open();
        // Only the role list is read again, as accounts and catalogue are unchanged; fillRoles
        // then selects the new role and shows it.
        m_rows = Q::roles(*db);
    }
    fillRoles(role.roleId);
}

void RoleAdminPage::renameRole()
{
    const int row = m_roles->currentRow();
    if (row < 0 || row >= m_rows.size())
        return;
    RoleDialog dialog(m_session, m_rows.at(row).roleId, m_rows.at(row).roleName, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const Q::RoleRow role{dialog.roleId(), dialog.roleName()};
    if (!m_session.write(QStringLiteral("Renaming the role %1").arg(role.roleId),
                         [&](Database &db) { Q::renameRole(db, role); }))
        return;
    m_session.inform(QStringLiteral("数据保存成功！"));
    // Reads everything again, keeping the chosen role by id.
    reload();
}

void RoleAdminPage::deleteRole()
{
    const QString roleId = chosenRoleId();
    if (roleId.isEmpty())
        return;
    if (!m_session.confirm(QStringLiteral("请确定要删除角色%1吗？其成员和权限将一并删除。").arg(roleId)))
        return;
    if (!m_session.write(QStringLiteral("Deleting the role %1").arg(roleId), [&](Database &db) { Q::deleteRole(db, roleId); }))
        return;
    m_edited = false; // the edits of a role that is gone
    m_session.inform(QStringLiteral("删除成功！"));
    // reload finds no edits to offer, and since the deleted id is no longer among the roles,
    // fillRoles falls back to the first row.
    reload();
}

void RoleAdminPage::save()
{
    saveShown();
}

bool RoleAdminPage::saveShown()
{
    // Uses the shown role rather than the current row: when called from offerToSave during
    // roleChosen, the current row already points at the next role.
    const QString roleId = m_shownRoleId;
    if (roleId.isEmpty())
        return false;
    QSet<QString> members;
    QSet<QString> offeredUsers;
    // Every listed account is offered, so saveRole sets membership for all of them, and the
    // checked ones become members.
    for (int i = 0; i < m_members->count(); ++i) {
        const QListWidgetItem *item = m_members->item(i);
        const QString userId = item->data(UserIdRole).toString();
        offeredUsers.insert(userId);
        if (item->checkState() == Qt::Checked)
            members.insert(userId);
    }
    const Q::Rights granted = m_rights->granted();
    const Q::Rights offered = m_rights->offered();
    if (!m_session.write(QStringLiteral("Saving the role %1").arg(roleId),
                         [&](Database &db) { Q::saveRole(db, roleId, members, offeredUsers, granted, offered); }))
        return false;
    m_edited = false;
    m_session.inform(QStringLiteral("数据保存成功！"));
    // Read again so the table, members and rights show what was stored.
    reload();
    return true;
}
