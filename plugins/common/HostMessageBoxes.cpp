/*
 * For the lifetime of one object, routes the process-wide MessageBoxes handler to the host. The
 * constructor saves the current handler and installs one that forwards each request to
 * showMessage, translating icons, buttons and answers between the shell's enums and the PV_*
 * codes. The destructor puts the saved handler back.
 */
#include "HostMessageBoxes.h"

#include <palvenorqt/HostClient.h>

namespace {

int hostIcon(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Information: return PV_ICON_INFORMATION;
    case MessageIcon::Warning: return PV_ICON_WARNING;
    case MessageIcon::Error: return PV_ICON_ERROR;
    case MessageIcon::Question: return PV_ICON_QUESTION;
    case MessageIcon::None: break;
    }
    return PV_ICON_NONE;
}

int hostButtons(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::OkCancel: return PV_BUTTONS_OK_CANCEL;
    case MessageButtons::YesNo: return PV_BUTTONS_YES_NO;
    case MessageButtons::Ok: break;
    }
    return PV_BUTTONS_OK;
}

MessageAnswer answerOf(int hostAnswer)
{
    switch (hostAnswer) {
    case PV_ANSWER_OK: return MessageAnswer::Ok;
    case PV_ANSWER_YES: return MessageAnswer::Yes;
    case PV_ANSWER_NO: return MessageAnswer::No;
    // Any answer other than OK, Yes or No maps to Cancel. This includes the PV_ANSWER_CANCEL that
    // showMessage returns once the main window is gone.
    default: return MessageAnswer::Cancel;
    }
}

} // namespace

HostMessageBoxes::HostMessageBoxes(const HostClient &host)
    : m_previous(MessageBoxes::handler())
{
    // The host is captured by value, and the parent widget is ignored.
    MessageBoxes::setHandler([host](QWidget *, const MessageRequest &request) {
        return answerOf(host.showMessage(request.text, request.caption, hostIcon(request.icon),
                                         hostButtons(request.buttons)));
    });
}

HostMessageBoxes::~HostMessageBoxes()
{
    MessageBoxes::setHandler(m_previous);
}
