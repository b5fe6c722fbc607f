#include "U_MsgQr.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TfrmMsgQr::TfrmMsgQr(ModuleLauncher &, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMsgQr"));
    // Only the close box in the title bar, and no title text.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QString());
    setFixedSize(ClientWidth, ClientHeight);

    auto *layout = new QVBoxLayout(this);
    messageTitle = new QLabel(this);
    messageTitle->setObjectName(QStringLiteral("messageTitle"));
    messageTitle->setWordWrap(true);
    messageTitle->setTextFormat(Qt::PlainText);
    layout->addWidget(messageTitle);
    cxGroupBox1 = new QGroupBox(QStringLiteral("回复留言"), this);
    cxGroupBox1->setObjectName(QStringLiteral("cxGroupBox1"));
    auto *groupLayout = new QVBoxLayout(cxGroupBox1);
    cxMemo1 = new QPlainTextEdit(cxGroupBox1);
    cxMemo1->setObjectName(QStringLiteral("cxMemo1"));
    groupLayout->addWidget(cxMemo1);
    layout->addWidget(cxGroupBox1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cxButton2 = new QPushButton(QStringLiteral("回复确认"), this);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    cxButton1 = new QPushButton(QStringLiteral("放弃回复"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    // Enter in the reply field starts a new line; Tab leaves the field for the buttons, and
    // Enter presses the focused one.
    cxMemo1->setTabChangesFocus(true);
    buttons->addWidget(cxButton2);
    buttons->addWidget(cxButton1);
    layout->addLayout(buttons);

    connect(cxButton1, &QPushButton::clicked, this, &TfrmMsgQr::cxButton1Click);
    connect(cxButton2, &QPushButton::clicked, this, &TfrmMsgQr::cxButton2Click);

    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfrmMsgQr::setMessageTitle(const QString &title)
{
    messageTitle->setText(QStringLiteral("确认消息：") + title);
    // The window has no title text: the reply field tells a screen reader which message it answers.
    cxMemo1->setAccessibleDescription(messageTitle->text());
}

void TfrmMsgQr::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TfrmMsgQr::FormShow()
{
    cxMemo1->setFocus(Qt::OtherFocusReason);
}

void TfrmMsgQr::cxButton1Click()
{
    reject();
}

void TfrmMsgQr::cxButton2Click()
{
    accept();
}
