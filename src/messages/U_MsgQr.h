#pragma once

#include <QDialog>

class ModuleLauncher;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The confirmation of a pending message: the operator desk shows it modally and, when it
// ends with OK, marks the message handled itself. The reply typed here is neither stored
// nor sent.
class TfrmMsgQr : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 539;
    static constexpr int ClientHeight = 254;

    explicit TfrmMsgQr(ModuleLauncher &launcher, QWidget *parent = nullptr);

    // The title of the message being confirmed, shown above the reply.
    void setMessageTitle(const QString &title);
    QLabel *messageTitle = nullptr;

    QGroupBox *cxGroupBox1 = nullptr;
    QPlainTextEdit *cxMemo1 = nullptr;
    // "放弃回复": cancel.
    QPushButton *cxButton1 = nullptr;
    // "回复确认": OK.
    QPushButton *cxButton2 = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void cxButton1Click();
    void cxButton2Click();
};
