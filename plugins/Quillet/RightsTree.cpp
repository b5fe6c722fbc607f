/*
 * Builds and edits a two-level check tree of the catalogue. setCatalogue makes one top-level item
 * per system and a child per form, setRights checks the forms held, and granted() and offered()
 * read the boxes back as sets of module keys. Each item stores its module id, and each form its
 * sub-module id, under user roles of the name column, from which keyOf rebuilds the key. One
 * itemChanged handler keeps system boxes in step with their forms. The filter only hides items, so
 * hidden forms still count in granted() and offered().
 */
#include "RightsTree.h"

#include <QHeaderView>
#include <QScopedValueRollback>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

using PermissionAdminQueries::CatalogueRow;
using PermissionAdminQueries::ModuleKey;
using PermissionAdminQueries::Rights;

namespace {

constexpr int NameColumn = 0;
constexpr int IdColumn = 1;
constexpr int RoleColumn = 2;
constexpr int ModuleIdRole = Qt::UserRole;
constexpr int ModuleSubIdRole = Qt::UserRole + 1;

ModuleKey keyOf(const QTreeWidgetItem *form)
{
    return {form->data(NameColumn, ModuleIdRole).toString(), form->data(NameColumn, ModuleSubIdRole).toString()};
}

// Case-insensitive match on name or id; an empty text matches every item, so a cleared filter
// shows the whole tree.
bool holds(const QTreeWidgetItem *item, const QString &text)
{
    return item->text(NameColumn).contains(text, Qt::CaseInsensitive) || item->text(IdColumn).contains(text, Qt::CaseInsensitive);
}

} // namespace

// Visits only the second level, the forms; systems are never passed.
template<typename Visit> void RightsTree::forEachForm(Visit visit) const
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *system = m_tree->topLevelItem(i);
        for (int j = 0; j < system->childCount(); ++j)
            visit(system->child(j));
    }
}

RightsTree::RightsTree(bool showRoleGrants, QWidget *parent)
    : QWidget(parent)
    , m_filter(new QLineEdit(this))
    , m_tree(new QTreeWidget(this))
{
    m_filter->setObjectName(QStringLiteral("rightsFilter"));
    m_filter->setPlaceholderText(QStringLiteral("输入模块名称或编号筛选"));
    m_filter->setClearButtonEnabled(true);
    m_tree->setObjectName(QStringLiteral("rightsTree"));
    m_tree->setHeaderLabels({QStringLiteral("模块"), QStringLiteral("编号"), QStringLiteral("角色权限")});
    m_tree->setColumnHidden(RoleColumn, !showRoleGrants);
    m_tree->header()->resizeSection(NameColumn, 240);
    m_tree->setUniformRowHeights(true);

    auto *filterRow = new QHBoxLayout;
    auto *filterLabel = new QLabel(QStringLiteral("筛选(&F)："), this);
    filterLabel->setBuddy(m_filter);
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(m_filter, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(filterRow);
    layout->addWidget(m_tree, 1);
    setFocusProxy(m_tree);

    connect(m_filter, &QLineEdit::textChanged, this, &RightsTree::applyFilter);
    // setCheckState inside checkShownForms and followForms emits itemChanged again, so
    // m_following, set for this scope and restored by the rollback, makes those nested calls
    // return at once. Changes to other columns, such as the role text from setRights, are ignored.
    // A system click first spreads to its shown forms, then the system box is recomputed: checking
    // a system that has a hidden unchecked form ends partly checked.
    connect(m_tree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_following || column != NameColumn)
            return;
        const QScopedValueRollback following(m_following, true);
        if (!item->parent())
            checkShownForms(item);
        followForms(item->parent() ? item->parent() : item);
    });
}

void RightsTree::setCatalogue(const QList<CatalogueRow> &rows)
{
    m_tree->clear();
    QTreeWidgetItem *system = nullptr;
    for (const CatalogueRow &row : rows) {
        // A new system starts whenever the module id changes, so each system's forms must come
        // together in rows, as catalogue() orders them; otherwise the same system would appear
        // twice.
        if (!system || system->data(NameColumn, ModuleIdRole).toString() != row.moduleId) {
            system = new QTreeWidgetItem(m_tree, {row.systemName.isEmpty() ? row.moduleId : row.systemName, row.moduleId});
            system->setData(NameColumn, ModuleIdRole, row.moduleId);
            system->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            system->setCheckState(NameColumn, Qt::Unchecked);
        }
        const QString name = row.valid ? row.formName : row.formName + QStringLiteral("（未启用）");
        auto *form = new QTreeWidgetItem(system, {name, row.moduleSubId});
        form->setData(NameColumn, ModuleIdRole, row.moduleId);
        form->setData(NameColumn, ModuleSubIdRole, row.moduleSubId);
        form->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        form->setCheckState(NameColumn, Qt::Unchecked);
    }
    m_tree->expandAll();
    // clear() made every item visible again, so the current filter text is applied to the new
    // items.
    applyFilter(m_filter->text());
}

void RightsTree::setRights(const Rights &granted, const QHash<ModuleKey, QStringList> &roleGrants)
{
    forEachForm([&](QTreeWidgetItem *form) {
        const ModuleKey key = keyOf(form);
        // These check changes also pass through the itemChanged handler, which updates each system
        // box. The role column holds the granting role ids joined by commas, empty when there are
        // none.
        form->setCheckState(NameColumn, granted.contains(key) ? Qt::Checked : Qt::Unchecked);
        form->setText(RoleColumn, roleGrants.value(key).join(QStringLiteral(", ")));
    });
}

Rights RightsTree::granted() const
{
    Rights rights;
    forEachForm([&](const QTreeWidgetItem *form) {
        if (form->checkState(NameColumn) == Qt::Checked)
            rights.insert(keyOf(form));
    });
    return rights;
}

Rights RightsTree::offered() const
{
    Rights rights;
    forEachForm([&](const QTreeWidgetItem *form) { rights.insert(keyOf(form)); });
    return rights;
}

void RightsTree::checkShownForms(QTreeWidgetItem *system)
{
    const Qt::CheckState state = system->checkState(NameColumn);
    // A partial state names no choice for the forms, so they are left as they are.
    if (state == Qt::PartiallyChecked)
        return;
    for (int i = 0; i < system->childCount(); ++i) {
        if (!system->child(i)->isHidden())
            system->child(i)->setCheckState(NameColumn, state);
    }
}

void RightsTree::followForms(QTreeWidgetItem *system)
{
    int checked = 0;
    for (int i = 0; i < system->childCount(); ++i) {
        if (system->child(i)->checkState(NameColumn) == Qt::Checked)
            ++checked;
    }
    // Example: 2 of 3 forms checked gives partial, 0 gives unchecked, 3 gives checked.
    Qt::CheckState state = Qt::PartiallyChecked;
    if (checked == 0)
        state = Qt::Unchecked;
    else if (checked == system->childCount())
        state = Qt::Checked;
    system->setCheckState(NameColumn, state);
}

void RightsTree::applyFilter(const QString &text)
{
    const QString wanted = text.trimmed();
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *system = m_tree->topLevelItem(i);
        const bool wholeSystem = holds(system, wanted);
        bool anyShown = false;
        for (int j = 0; j < system->childCount(); ++j) {
            QTreeWidgetItem *form = system->child(j);
            const bool shown = wholeSystem || holds(form, wanted);
            form->setHidden(!shown);
            anyShown = anyShown || shown;
        }
        // A system with no matching form disappears; when its own name or id matches, all its
        // forms show.
        system->setHidden(!anyShown);
    }
}
