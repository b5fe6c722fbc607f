#pragma once

#include <QString>

class ModuleLauncher;
class QWidget;

// What the flow desk shows and opens of the favourites desk and the list editors: the
// favourites frame that covers the canvas for " 我的常用", the favourites editor and the
// report-module editor of a flow group. The installer of the desk commands hands the
// desk the real ones; a desk without them shows no frame and opens no editor.
class FlowDeskParts
{
public:
    virtual ~FlowDeskParts() = default;
    virtual QWidget *createFavouritesFrame(ModuleLauncher &launcher, QWidget *parent) = 0;
    // InitModuleButton of the frame.
    virtual void initModuleButtons(QWidget *frame) = 0;
    // The favourites editor, modal; moduleType is "业务" or "报表".
    virtual void editFavourites(ModuleLauncher &launcher, int permitMaxCount, const QString &caption,
                                const QString &moduleType, QWidget *parent) = 0;
    // The report-module editor of a flow group, modal.
    virtual void editGroupReports(ModuleLauncher &launcher, const QString &groupId, int permitMaxCount,
                                  QWidget *parent) = 0;
};
