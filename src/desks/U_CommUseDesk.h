#pragma once

#include "data/MemTable.h"

#include <QFrame>
#include <QString>

class FlatPictureButton;
class ModuleLauncher;
class QAbstractButton;

// The favourites desk: the logged-in user's business favourites as picture buttons
// my_speed_bt1 … my_speed_bt20, five to a row; a click opens the module. The flow desk
// covers its canvas with it while " 我的常用" is selected.
class TframeCommUseDesk : public QFrame
{
    Q_OBJECT

public:
    static constexpr int MaxButtons = 20;

    explicit TframeCommUseDesk(ModuleLauncher &launcher, QWidget *parent = nullptr);

    // Rebuilds the buttons from the database; query failures propagate. Always false.
    bool InitModuleButton();
    // The picture file name of the sub-module key (module id followed by sub-module id),
    // relative to the program folder; empty when there is none or it cannot be read.
    QString GetChartFlowPic(const QString &subModuleKey);
    // The text followed by spaces up to the width.
    static QString PadCaption(const QString &text, int width);
    void ModuleButtonClick(QAbstractButton *button);

    // The button of that number (1 to 20), or none while it was never needed.
    FlatPictureButton *moduleButton(int number) const;

protected:
    // The buttons follow the frame's width: the flow desk sizes the frame to its canvas.
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();
    FlatPictureButton *takeButton(int number);
    QString pictureFor(const QString &subModuleKey, int column);

    ModuleLauncher &m_launcher;
    MemTable m_favourites;
    int m_shownButtons = 0;
};
