/*
 * Tracks the forms this plug-in opened through QPointer, so a deleted widget reads as null.
 * dispatch first drops dead entries, then closes matching forms, reuses an open one, or creates,
 * registers and hands over a new one.
 */
#include "OpenForms.h"

#include "HostClient.h"

#include <QWidget>

void OpenForms::dispatch(const HostClient &host, const LaunchArgs &args, const Factory &create)
{
    // Pruning first keeps closed forms from piling up in the list and from matching a later
    // launch.
    forgetClosed();
    if (args.isCloseCommand()) {
        // Every form with matching values is closed, not only the first.
        for (const Entry &entry : std::as_const(m_forms)) {
            if (entry.form && entry.args.sameLaunchValues(args))
                entry.form->close();
        }
        host.postMessage(PV_MSG_REMOVE_ACTIVE_TAB);
        return;
    }
    if (QWidget *open = find(args)) {
        host.addMdiChild(open);
        return;
    }
    const Form form = create(args);
    if (!form.widget)
        return;
    form.widget->setWindowTitle(args.title);
    form.widget->setAttribute(Qt::WA_DeleteOnClose);
    // The entry is added before the host is asked. If the host refuses, the widget is deleted here
    // and its QPointer goes null, so the next forgetClosed drops the entry.
    m_forms.append({form.widget, args});
    if (!host.addMdiChild(form.widget, form.mdiFlags))
        delete form.widget;
}

QWidget *OpenForms::find(const LaunchArgs &args) const
{
    for (const Entry &entry : m_forms) {
        if (entry.form && entry.args.formId == args.formId && entry.args.sameLaunchValues(args))
            return entry.form;
    }
    return nullptr;
}

void OpenForms::forgetClosed()
{
    m_forms.removeIf([](const Entry &entry) { return entry.form.isNull(); });
}

OpenForms::Form OpenForms::noSuchForm(const HostClient &host, const LaunchArgs &args)
{
    host.showMessage(QStringLiteral("打不开模块“%1”：没有窗体 %2！").arg(args.title).arg(args.formId),
                     QStringLiteral("错误"), PV_ICON_ERROR);
    return {};
}
