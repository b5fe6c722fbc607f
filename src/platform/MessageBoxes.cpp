/*
 * Routes every modal box through one function. A handler installed with setHandler answers the
 * request when one is set. Otherwise the request becomes a real QMessageBox, which is run, and its
 * button is mapped back to a MessageAnswer. The handler lives in a function-local static that
 * every caller shares.
 */
#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageBoxes::Handler &installedHandler()
{
    // Stays empty until setHandler is called, and an empty std::function tests false in show().
    static MessageBoxes::Handler handler;
    return handler;
}

QMessageBox::Icon toQtIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return QMessageBox::Information;
    case MessageIcon::Warning: return QMessageBox::Warning;
    case MessageIcon::Error: return QMessageBox::Critical;
    case MessageIcon::Question: return QMessageBox::Question;
    case MessageIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons toQtButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel: return QMessageBox::Ok | QMessageBox::Cancel;
    case MessageButtons::YesNo: return QMessageBox::Yes | QMessageBox::No;
    case MessageButtons::Ok: break;
    }
    return QMessageBox::Ok;
}

MessageAnswer fromQtButton(int button)
{
    switch (button) {
    case QMessageBox::Ok: return MessageAnswer::Ok;
    case QMessageBox::Yes: return MessageAnswer::Yes;
    case QMessageBox::No: return MessageAnswer::No;
    // Cancel, and any button other than Ok, Yes and No, maps to Cancel.
    default: return MessageAnswer::Cancel;
    }
}

MessageAnswer showRealBox(QWidget *parent, const MessageRequest &request)
{
    QMessageBox box(toQtIcon(request.icon), request.caption, request.text,
                    toQtButtons(request.buttons), parent);
    return fromQtButton(box.exec());
}

} // namespace

MessageAnswer MessageBoxes::show(QWidget *parent, const QString &text, const QString &caption,
                                 MessageIcon icon, MessageButtons buttons)
{
    const MessageRequest request{text, caption, icon, buttons};
    if (installedHandler())
        return installedHandler()(parent, request);
    return showRealBox(parent, request);
}

void MessageBoxes::showError(QWidget *parent, const QString &text)
{
    // Shown with only an Ok button, so the answer is ignored.
    show(parent, text, QApplication::applicationDisplayName(), MessageIcon::Error);
}

void MessageBoxes::setHandler(Handler handler)
{
    installedHandler() = std::move(handler);
}

MessageBoxes::Handler MessageBoxes::handler()
{
    return installedHandler();
}
