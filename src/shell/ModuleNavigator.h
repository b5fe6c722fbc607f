#pragma once

#include "LaunchValues.h"

#include <QObject>

class Database;
class MemTable;
class NavBar;

// Fills the navigation bar from the catalogue and turns an item click into the launch
// values of its catalogue row. The main window connects moduleChosen to InitDllEvt and
// then ChgForm; it owns the database, the catalogue and the bar, which outlive this object.
class ModuleNavigator : public QObject
{
    Q_OBJECT

public:
    ModuleNavigator(Database &db, MemTable &CDS1, NavBar *navBar, QObject *parent = nullptr);

    // Styles at the font size, then one group per system of the user and one item per
    // valid module, with the bar's updates suspended.
    void InitNavBar(const QString &userId, qint32 fontSize);
    // Moves CDS1 to the item's record and sends its launch values with its trimmed sbID.
    void NavBarItemClick(int item);

signals:
    void moduleChosen(const LaunchValues &values, const QString &sbId);

private:
    Database &m_db;
    MemTable &m_catalog;
    NavBar *m_navBar;
};
