#pragma once

#include <QDialog>

class MemTableGrid;
class MemTable;
class ModuleLauncher;
class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;

// "历史消息记录": the logged-in user's messages over a chosen range of days, read-only.
// The operator desk shows it modally from its message grid and frees it afterwards.
class TfrmMsgList : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmMsgList(ModuleLauncher &launcher, QWidget *parent = nullptr);
    ~TfrmMsgList() override;

    // Runs P_SELECT_MyNoticeList for the chosen days; the grid shows the result. Errors
    // are left to the caller's guard: the grid then stays empty.
    void QueryMsgList();

    QDateEdit *begDate = nullptr;
    QDateEdit *endDate = nullptr;
    QPushButton *Tsave = nullptr;
    QPushButton *Tclose = nullptr;
    QTableView *cxGrid1 = nullptr;
    // The footer under the time column: the number of rows.
    QLabel *footerCount = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void TsaveClick();
    void TcloseClick();
    void updateFooter();

    ModuleLauncher &m_launcher;
    MemTable *m_messages = nullptr;
    MemTableGrid *m_columns = nullptr;
};
