#pragma once

#include "LaunchArgs.h"

#include <palvenor/plugin.h>

#include <QList>
#include <QPointer>

#include <functional>

class HostClient;
class QWidget;

// The forms a plug-in has open, each with the launch values that opened it, and the
// handling of one GetDllForm call that every plug-in shares.
class OpenForms
{
public:
    // The form for a launch (null when there is nothing to show) and how to show it.
    struct Form
    {
        QWidget *widget = nullptr;
        uint32_t mdiFlags = PV_MDI_NORMAL;
    };
    using Factory = std::function<Form(const LaunchArgs &args)>;

    // The close command closes the form that the same launch values opened and posts
    // PV_MSG_REMOVE_ACTIVE_TAB (also when that form is already gone, so that the tab the user
    // closed goes). Any other FormID brings the form of the same launch forward, or makes it
    // with `create`, titles it with the title argument, lets it be deleted when it closes and
    // hands it to the host as an MDI child.
    void dispatch(const HostClient &host, const LaunchArgs &args, const Factory &create);

    // The open form of exactly these launch values (FormID included), or null.
    QWidget *find(const LaunchArgs &args) const;

    // What a factory returns for a FormID the plug-in does not have: it tells the user
    // ("打不开模块“<title>”：没有窗体 <FormID>！") and gives no form, so that the module
    // gets no tab.
    static Form noSuchForm(const HostClient &host, const LaunchArgs &args);

private:
    struct Entry
    {
        QPointer<QWidget> form;
        LaunchArgs args;
    };

    void forgetClosed();

    QList<Entry> m_forms;
};
