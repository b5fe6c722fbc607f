#pragma once

#include <palvenor/plugin.h>

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

// A module launch that a plug-in asks the host for (PvLaunchRecord in Qt types).
struct ModuleLaunch
{
    QString formFile;
    int formId = 0;
    int formType = 0;
    QString formName;
    QString formPara;
    QStringList formParas; // FormPara1 .. FormPara10; missing entries are empty
};

// The host interface as a Qt plug-in uses it. Every call checks that the host has the
// function (older hosts lack the later ones) and reports a missing one as failure.
class HostClient
{
public:
    explicit HostClient(const PvHostInterface *host = nullptr);

    bool isValid() const;
    const PvHostInterface *interface() const { return m_host; }

    bool addMdiChild(QWidget *widget, uint32_t flags = PV_MDI_NORMAL) const;
    bool postMessage(uint32_t message) const;
    bool launchModule(const ModuleLaunch &launch) const;
    // Empty optional when the host cannot make it: never mistake that for the empty text
    // of an empty password.
    std::optional<QString> passwordHashText(const QString &password) const;
    // A PV_ANSWER_*; PV_ANSWER_CANCEL when the host shows no boxes.
    int showMessage(const QString &text, const QString &caption, int icon, int buttons = PV_BUTTONS_OK) const;
    // The flow desk's chart canvas the designer is called from; empty outside that call
    // and from hosts before SDK 1.4.
    std::optional<QSize> designerCanvasSize() const;

    // Runs a handler of the plug-in; an exception it throws is shown in a message box with
    // the caption "错误" instead of crossing into the host.
    void guarded(const std::function<void()> &handler) const;

private:
    const PvHostInterface *m_host;
};
