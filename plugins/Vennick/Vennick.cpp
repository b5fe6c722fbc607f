// The flow designer: the flow desk calls GetDllForm with the designer's nine arguments and
// reloads the group's chart when the modal designer has closed.

#define PV_FLOW_DESIGNER
#include <palvenor/plugin.h>

#include "FlowDesigner.h"
#include "FlowDesignerQueries.h"
#include "HostMessageBoxes.h"
#include "PluginConnection.h"
#include "data/Database.h"

#include <palvenorqt/HostClient.h>

#include <QApplication>

PV_DECLARE_PLUGIN()

namespace {

const QString PluginName = QStringLiteral("Vennick");

QString text(const char16_t *value)
{
    return value ? QString::fromUtf16(value).trimmed() : QString();
}

// While the designer is open, the boxes of the shell's code linked into this library (the
// module picker's, the error box) are shown by the host, as its own are.
void openDesigner(const HostClient &host, const QString &userId, const QString &connectionString,
                  const QString &groupId)
{
    const HostMessageBoxes boxes(host);
    const auto db = openPluginConnection(PluginName, connectionString);
    if (!FlowDesignerQueries::isSuperAdministrator(*db, userId)) {
        host.showMessage(QStringLiteral("对不起，您没有此模块的权限!"), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
        return;
    }
    if (!FlowDesignerQueries::groupCaption(*db, groupId)) {
        host.showMessage(QStringLiteral("流程组不存在：%1").arg(groupId), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
        return;
    }
    FlowDesigner designer(*db, host, groupId, QApplication::activeWindow());
    designer.exec();
}

} // namespace

void GetDllForm(const PvHostInterface *host, int32_t, int32_t, const char16_t *userId, const char16_t *,
                const char16_t *connectionString, const char16_t *, const char16_t *groupId, const char16_t *)
{
    const HostClient client(host);
    client.guarded([&] { openDesigner(client, text(userId), text(connectionString), text(groupId)); });
}
