#include "PluginHost.h"

#include "app/DeploymentSettings.h"
#include "app/LoginContext.h"
#include "data/PasswordHash.h"
#include "platform/CrashTrace.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>
#include <vector>
#include <optional>
#include <string>

// What a plug-in's calls arrive with. A plug-in may keep the interface and this context in
// a form or in a thread of its own and call after the main window is gone, and its library
// is never unloaded: so the context is never freed, and knows whether its host still
// exists. The host clears `owner` under the mutex when it is destroyed, and postMessage,
// the one function other threads may call, holds the mutex while it uses the host.
struct PvHost
{
    PvHostInterface hostInterface{};
    std::mutex mutex;
    PluginHost *owner = nullptr;
};

namespace {

QString fromHostText(const char16_t *text)
{
    return text ? QString::fromUtf16(text) : QString();
}

std::u16string toHostText(const QString &text)
{
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size()));
}

// The host of a call on the user-interface thread, which is also where hosts are destroyed:
// no lock needs to be held while it is used. Null once the host is gone.
PluginHost *liveOwner(PvHost *host, const char *function)
{
    if (!host)
        return nullptr;
    const std::lock_guard lock(host->mutex);
    if (!host->owner)
        qCDebug(lcPlugins) << "A plug-in called" << function << "after the main window was gone";
    return host->owner;
}

// A struct a plug-in hands over, as this host knows it: the fields wholly within the size
// the plug-in declares, every later field zero; nothing for a size below minSize. The
// length copied is rounded down to the struct's alignment, so that no pointer is copied
// in part.
template<typename Struct>
std::optional<Struct> declaredPart(const Struct *source, size_t minSize)
{
    if (!source || source->size < minSize)
        return std::nullopt;
    Struct copy{};
    size_t length = std::min<size_t>(source->size, sizeof(Struct));
    length -= length % alignof(Struct);
    std::memcpy(static_cast<void *>(&copy), static_cast<const void *>(source), length);
    return copy;
}

int32_t hostAddMdiChild(PvHost *host, void *widget, uint32_t flags)
{
    PluginHost *owner = liveOwner(host, "addMdiChild");
    return owner && owner->addMdiChild(static_cast<QWidget *>(widget), flags) ? 1 : 0;
}

int32_t hostPostMessage(PvHost *host, uint32_t message)
{
    if (!host)
        return 0;
    const std::lock_guard lock(host->mutex);
    if (!host->owner) {
        qCDebug(lcPlugins) << "A plug-in posted message" << Qt::showbase << Qt::hex << message << "after the main window was gone";
        return 0;
    }
    return host->owner->postMessage(message) ? 1 : 0;
}

int32_t hostLaunchModule(PvHost *host, const PvLaunchRecord *record)
{
    PluginHost *owner = liveOwner(host, "launchModule");
    const std::optional<PvLaunchRecord> known = declaredPart(record, PV_LAUNCH_RECORD_MIN_SIZE);
    if (!owner)
        return 0;
    if (!known) {
        qCWarning(lcPlugins) << "A plug-in asked to launch a module with a launch record of"
                             << (record ? record->size : 0u) << "bytes; at least" << PV_LAUNCH_RECORD_MIN_SIZE
                             << "are needed";
        return 0;
    }
    LaunchValues values;
    values.formFile = fromHostText(known->formFile);
    values.formId = known->formId;
    values.formType = known->formType;
    values.formName = fromHostText(known->formName);
    values.formPara = fromHostText(known->formPara);
    for (const char16_t *para : known->formParas)
        values.formParas.append(fromHostText(para));
    const PluginHost::LaunchResult result = owner->launch(values, owner->login().launchIdentity());
    return result == PluginHost::LaunchResult::Called || result == PluginHost::LaunchResult::NoForm ? 1 : 0;
}

int32_t hostPasswordHashText(PvHost *host, const char16_t *password, char16_t *buffer, int32_t capacity)
{
    if (!host || !password)
        return -1;
    const QString hash = PluginHost::passwordHashText(fromHostText(password));
    const auto length = static_cast<int32_t>(hash.size());
    if (buffer && capacity > length) {
        std::copy_n(reinterpret_cast<const char16_t *>(hash.utf16()), length, buffer);
        buffer[length] = u'\0';
    }
    return length;
}

int32_t hostShowMessage(PvHost *host, const char16_t *text, const char16_t *caption, int32_t icon, int32_t buttons)
{
    PluginHost *owner = liveOwner(host, "showMessage");
    if (!owner)
        return PV_ANSWER_CANCEL;
    return owner->showMessage(fromHostText(text), fromHostText(caption), icon, buttons);
}

int32_t hostDesignerCanvasSize(PvHost *host, int32_t *width, int32_t *height)
{
    PluginHost *owner = liveOwner(host, "designerCanvasSize");
    const std::optional<QSize> canvas = owner ? owner->designerCanvasSize() : std::nullopt;
    if (!canvas || !width || !height)
        return 0;
    *width = canvas->width();
    *height = canvas->height();
    return 1;
}

MessageIcon toMessageIcon(int icon)
{
    switch (icon) {
    case PV_ICON_INFORMATION: return MessageIcon::Information;
    case PV_ICON_WARNING: return MessageIcon::Warning;
    case PV_ICON_ERROR: return MessageIcon::Error;
    case PV_ICON_QUESTION: return MessageIcon::Question;
    default: return MessageIcon::None;
    }
}

MessageButtons toMessageButtons(int buttons)
{
    switch (buttons) {
    case PV_BUTTONS_OK_CANCEL: return MessageButtons::OkCancel;
    case PV_BUTTONS_YES_NO: return MessageButtons::YesNo;
    default: return MessageButtons::Ok;
    }
}

int toPluginAnswer(MessageAnswer answer)
{
    switch (answer) {
    case MessageAnswer::Ok: return PV_ANSWER_OK;
    case MessageAnswer::Yes: return PV_ANSWER_YES;
    case MessageAnswer::No: return PV_ANSWER_NO;
    case MessageAnswer::Cancel: break;
    }
    return PV_ANSWER_CANCEL;
}

// A new context, kept in a list that is never freed either, so that every context stays
// reachable for the life of the process and a leak check tells them from lost memory.
PvHost *newContext()
{
    static auto *contexts = new std::vector<PvHost *>;
    contexts->push_back(new PvHost);
    return contexts->back();
}

} // namespace

PluginHost::PluginHost(const LoginContext &login, QMdiArea *mdiArea, QObject *messageReceiver, QObject *parent)
    : QObject(parent)
    , m_login(login)
    , m_mdiArea(mdiArea)
    , m_messageReceiver(messageReceiver)
    , m_context(newContext()) // never freed: see PvHost
{
    m_context->owner = this;
    PvHostInterface &functions = m_context->hostInterface;
    functions.size = sizeof(PvHostInterface);
    functions.version = PV_SDK_VERSION;
    functions.host = m_context;
    functions.addMdiChild = hostAddMdiChild;
    functions.postMessage = hostPostMessage;
    functions.launchModule = hostLaunchModule;
    functions.passwordHashText = hostPasswordHashText;
    functions.showMessage = hostShowMessage;
    functions.designerCanvasSize = hostDesignerCanvasSize;
}

PluginHost::~PluginHost()
{
    // Waits for a postMessage running on a plug-in's thread; later calls find no host.
    const std::lock_guard lock(m_context->mutex);
    m_context->owner = nullptr;
}

const PvHostInterface *PluginHost::hostInterface() const
{
    return &m_context->hostInterface;
}

PluginHost::LaunchResult PluginHost::launch(const LaunchValues &values, const LaunchIdentity &identity)
{
    const PluginLoadResult loaded = m_loader.load(values.formFile);
    if (loaded.status == PluginLoadStatus::MissingExport)
        return LaunchResult::NoEntryPoint;
    if (loaded.status != PluginLoadStatus::Loaded) {
        MessageBoxes::show(messageParent(),
                           QStringLiteral("打不开文件") + values.formFile + QStringLiteral("！")
                               + PluginLoader::wrongKindLine(loaded, PV_PLUGIN_KIND_MODULE),
                           QStringLiteral("错误"), MessageIcon::Error);
        return loaded.status == PluginLoadStatus::WrongKind ? LaunchResult::WrongKind : LaunchResult::NotLoaded;
    }

    // The texts live until GetDllForm returns, as the interface promises.
    const std::u16string userId = toHostText(identity.userId.trimmed());
    const std::u16string userName = toHostText(identity.userName.trimmed());
    const std::u16string formPara = toHostText(values.formPara.trimmed());
    const std::u16string title = toHostText(values.formName.trimmed());
    std::array<std::u16string, 10> paras;
    for (size_t i = 0; i < paras.size(); ++i)
        paras[i] = toHostText(values.formParas.value(static_cast<qsizetype>(i)).trimmed());
    const std::u16string connection = toHostText(identity.connectionString.trimmed());

    const int formsPlacedBefore = m_formsPlaced;
    {
        const PluginCallTrace trace(values.formFile, values.formId, values.formName.trimmed());
        loaded.getDllForm(hostInterface(), 0, values.formId, 0, values.formType, userId.c_str(), userName.c_str(),
                          formPara.c_str(), title.c_str(), paras[0].c_str(), paras[1].c_str(), paras[2].c_str(),
                          paras[3].c_str(), paras[4].c_str(), paras[5].c_str(), paras[6].c_str(), paras[7].c_str(),
                          paras[8].c_str(), paras[9].c_str(), connection.c_str());
    }
    return m_formsPlaced != formsPlacedBefore ? LaunchResult::Called : LaunchResult::NoForm;
}

const QString PluginHost::DesignerLibrary = QStringLiteral("Vennick.dll");

bool PluginHost::launchDesigner(const QString &groupId, QSize canvasSize, const LaunchIdentity &identity)
{
    const PluginLoadResult library = m_loader.load(DesignerLibrary, PV_PLUGIN_KIND_FLOW_DESIGNER);
    if (library.status == PluginLoadStatus::MissingExport) {
        qCWarning(lcPlugins).noquote() << "The flow designer has no entry point:" << library.path;
        return false;
    }
    if (library.status != PluginLoadStatus::Loaded) {
        qCWarning(lcPlugins).noquote() << "The flow designer cannot be loaded:" << library.reason;
        MessageBoxes::show(messageParent(),
                           QStringLiteral("找不到") + DesignerLibrary
                               + PluginLoader::wrongKindLine(library, PV_PLUGIN_KIND_FLOW_DESIGNER),
                           QString(), MessageIcon::None);
        return false;
    }
    // The loader has checked that the library declares the designer's entry (or declares
    // none); void (*)() is the generic function pointer type through which it changes type.
    const auto getDllForm =
        reinterpret_cast<PvDesignerGetDllFormFunc>(reinterpret_cast<void (*)()>(library.getDllForm));
    const std::u16string userId = toHostText(identity.userId.trimmed());
    const std::u16string userName = toHostText(identity.userName.trimmed());
    const std::u16string connection = toHostText(identity.connectionString);
    const std::u16string group = toHostText(groupId.trimmed());
    const PluginCallTrace trace(DesignerLibrary, 1, QString());
    m_designerCanvas = canvasSize;
    const auto endOfCall = qScopeGuard([this] { m_designerCanvas.reset(); });
    getDllForm(hostInterface(), 0, 1, userId.c_str(), userName.c_str(), connection.c_str(), nullptr, group.c_str(),
               nullptr);
    return true;
}

bool PluginHost::leavesTab(LaunchResult result)
{
    return result != LaunchResult::WrongKind && result != LaunchResult::NoForm;
}

QEvent::Type PluginHost::messageEventType(uint32_t message)
{
    return static_cast<QEvent::Type>(QEvent::User + static_cast<int>(message));
}

bool PluginHost::isPluginMessage(uint32_t message)
{
    return message == PV_MSG_REMOVE_ACTIVE_TAB || message == PV_MSG_MODULE_OPENED;
}

bool PluginHost::addMdiChild(QWidget *widget, uint32_t flags)
{
    if (!widget || !m_mdiArea)
        return false;
    ++m_formsPlaced;
    if (QMdiSubWindow *existing = subWindowOf(widget)) {
        if (isFrameless(existing))
            existing->showMaximized();
        else if (existing->isMinimized())
            existing->showNormal();
        m_mdiArea->setActiveSubWindow(existing);
        return true;
    }
    // The module tabs already say which module is in front, so a maximised form needs no
    // title bar of its own.
    const bool maximized = flags & PV_MDI_MAXIMIZED;
    QMdiSubWindow *subWindow
        = m_mdiArea->addSubWindow(widget, maximized ? Qt::WindowFlags(Qt::FramelessWindowHint) : Qt::WindowFlags());
    subWindow->setAttribute(Qt::WA_DeleteOnClose);
    subWindow->setWindowTitle(widget->windowTitle());
    // A form that closes itself (WA_DeleteOnClose) takes its sub-window with it; queued,
    // because the form is half destroyed when it says so.
    connect(widget, &QObject::destroyed, subWindow, &QMdiSubWindow::close, Qt::QueuedConnection);
    if (maximized) {
        // Without a frame the user cannot maximise it again: the area restores it while
        // another window is maximised, so it comes back maximised whenever it comes to the
        // front, and meanwhile covers the area instead of shrinking into a corner.
        connect(subWindow, &QMdiSubWindow::aboutToActivate, subWindow, [subWindow] {
            if (!subWindow->isMaximized())
                subWindow->showMaximized();
        });
        subWindow->setGeometry(m_mdiArea->viewport()->rect());
        subWindow->showMaximized();
    } else {
        subWindow->show();
    }
    m_mdiArea->setActiveSubWindow(subWindow);
    return true;
}

bool PluginHost::postMessage(uint32_t message)
{
    if (!isPluginMessage(message) || !m_messageReceiver)
        return false;
    // Posted, not sent: it may come from a plug-in's thread, and the receiver handles it on
    // the user-interface thread once the plug-in's call has returned.
    QCoreApplication::postEvent(m_messageReceiver, new QEvent(messageEventType(message)));
    return true;
}

QString PluginHost::passwordHashText(const QString &password)
{
    return PasswordHash::passwordHashText(password, DeploymentSettings::passwordKeyBytes());
}

int PluginHost::showMessage(const QString &text, const QString &caption, int icon, int buttons)
{
    return toPluginAnswer(
        MessageBoxes::show(messageParent(), text, caption, toMessageIcon(icon), toMessageButtons(buttons)));
}

QWidget *PluginHost::messageParent() const
{
    return m_mdiArea ? m_mdiArea->window() : nullptr;
}

bool PluginHost::isFrameless(const QMdiSubWindow *subWindow)
{
    return subWindow->windowFlags().testFlag(Qt::FramelessWindowHint);
}

QMdiSubWindow *PluginHost::subWindowOf(QWidget *widget) const
{
    for (QMdiSubWindow *subWindow : m_mdiArea->subWindowList()) {
        if (subWindow->widget() == widget)
            return subWindow;
    }
    return nullptr;
}
