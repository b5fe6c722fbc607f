#pragma once

#include <palvenorqt/LaunchArgs.h>

#include <QWidget>

class QTreeWidget;

// The home page: a greeting with the user's name and, grouped by system, the modules the
// user may open (his own rights and those of his roles), read through its own connection.
class HomePage : public QWidget
{
    Q_OBJECT

public:
    explicit HomePage(const LaunchArgs &args, QWidget *parent = nullptr);

private:
    void loadModules(const LaunchArgs &args);

    QTreeWidget *m_modules;
};
