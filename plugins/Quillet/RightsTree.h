#pragma once

#include "PermissionAdminQueries.h"

#include <QWidget>

class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

// The catalogue as a tree of systems and their forms with check boxes: a form's box is
// the right on it, a system's box (partly checked when some of its forms are) checks or
// clears all its forms that the filter shows. The filter box keeps the forms whose name or id holds the text
// (all forms of a system whose name or id holds it). Optionally a column names the roles
// through which the holder has a form as well.
class RightsTree : public QWidget
{
    Q_OBJECT

public:
    explicit RightsTree(bool showRoleGrants, QWidget *parent = nullptr);

    void setCatalogue(const QList<PermissionAdminQueries::CatalogueRow> &rows);
    void setRights(const PermissionAdminQueries::Rights &granted,
                   const QHash<PermissionAdminQueries::ModuleKey, QStringList> &roleGrants = {});
    // The checked forms, and every form the tree offers.
    PermissionAdminQueries::Rights granted() const;
    PermissionAdminQueries::Rights offered() const;

    QLineEdit *filter() const { return m_filter; }
    QTreeWidget *tree() const { return m_tree; }

private:
    void applyFilter(const QString &text);
    void checkShownForms(QTreeWidgetItem *system);
    // The system's box as its forms' boxes are: all, some or none checked.
    void followForms(QTreeWidgetItem *system);
    template<typename Visit> void forEachForm(Visit visit) const;

    QLineEdit *m_filter;
    QTreeWidget *m_tree;
    bool m_following = false;
};
