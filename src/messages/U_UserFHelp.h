#pragma once

#include "data/MemTable.h"

#include <QDialog>

class MemGridView;
class ModuleLauncher;
class QLineEdit;
class QPushButton;
class QShowEvent;

// "员工信息": picks one user (not the administrator) for the assignment dialogs. The edits
// of the filter strip narrow the list as they are typed, word by word; "选择" or a
// double-click on a row closes with OK, and the opener reads UserID() and UserName().
class TFrmUserFHelp : public QDialog
{
    Q_OBJECT

public:
    // Tags of the filter strip's edits for BuildFilterText.
    static constexpr int ExactTag = 1;
    static constexpr int PatternTag = 2;

    explicit TFrmUserFHelp(ModuleLauncher &launcher, QWidget *parent = nullptr);
    ~TFrmUserFHelp() override;

    // Of the current row; empty when the list is empty.
    QString UserID() const;
    QString UserName() const;

    void InitHelpList();
    void TBRafreshClick();
    void TBFindClick();
    void ToolButton1Click();
    void Tv1CellDblClick();
    void TBCloseClick();
    void UserIDChange();

    MemTable &helpList() { return m_users; }
    MemGridView *grid() const { return m_tv1; }
    QLineEdit *userIdEdit() const { return m_userId; }
    QLineEdit *userNameEdit() const { return m_userName; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    QPushButton *addButton(const QString &name, const QString &text, void (TFrmUserFHelp::*handler)());

    ModuleLauncher &m_launcher;
    MemTable m_users;
    QWidget *m_toolbar = nullptr;
    QWidget *m_filterStrip = nullptr;
    QLineEdit *m_userId = nullptr;
    QLineEdit *m_userName = nullptr;
    MemGridView *m_tv1 = nullptr;
    bool m_shown = false;
};
