/*
 * Wraps the host's function table for Qt code. Each method checks the table and the one entry it
 * needs with PV_HOST_HAS, then copies QString arguments into null-terminated UTF-16 strings that
 * stay alive until the host call returns. It passes the host's own pointer back as the first
 * argument and turns the C return code into a bool, an optional or an answer code. guarded sits
 * above the others and reports a thrown exception through showMessage.
 */
#include "HostClient.h"

#include <QWidget>

#include <array>
#include <exception>

namespace {

std::u16string toU16(const QString &text)
{
    // QString already stores UTF-16, so its code units are reused as char16_t; size() counts code
    // units, so surrogate pairs copy unchanged, and std::u16string adds the terminator that
    // c_str() hands on.
    return std::u16string(reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size()));
}

} // namespace

HostClient::HostClient(const PvHostInterface *host)
    : m_host(host)
{
}

bool HostClient::isValid() const
{
    // Each public call below tests this first, and then tests the entry it is about to call.
    return PV_HOST_HAS(m_host, host);
}

bool HostClient::addMdiChild(QWidget *widget, uint32_t flags) const
{
    return isValid() && PV_HOST_HAS(m_host, addMdiChild) && m_host->addMdiChild(m_host->host, widget, flags) != 0;
}

bool HostClient::postMessage(uint32_t message) const
{
    return isValid() && PV_HOST_HAS(m_host, postMessage) && m_host->postMessage(m_host->host, message) != 0;
}

bool HostClient::launchModule(const ModuleLaunch &launch) const
{
    if (!isValid() || !PV_HOST_HAS(m_host, launchModule))
        return false;
    // These copies must outlive the host call, because the record only points into them; as locals
    // they last until the function returns.
    const std::u16string formFile = toU16(launch.formFile);
    const std::u16string formName = toU16(launch.formName);
    const std::u16string formPara = toU16(launch.formPara);
    std::array<std::u16string, 10> paras;
    for (size_t i = 0; i < paras.size(); ++i)
        paras[i] = toU16(launch.formParas.value(static_cast<qsizetype>(i)));

    PvLaunchRecord record{};
    record.size = sizeof(PvLaunchRecord);
    record.formFile = formFile.c_str();
    record.formId = launch.formId;
    record.formType = launch.formType;
    record.formName = formName.c_str();
    record.formPara = formPara.c_str();
    for (size_t i = 0; i < paras.size(); ++i)
        record.formParas[i] = paras[i].c_str();
    return m_host->launchModule(m_host->host, &record) != 0;
}

std::optional<QString> HostClient::passwordHashText(const QString &password) const
{
    if (!isValid() || !PV_HOST_HAS(m_host, passwordHashText))
        return std::nullopt;
    const std::u16string plain = toU16(password);
    // First call asks only for the length (null buffer, capacity 0); a negative result means the
    // host could not make the text.
    const int32_t length = m_host->passwordHashText(m_host->host, plain.c_str(), nullptr, 0);
    if (length < 0)
        return std::nullopt;
    // One extra unit for the terminator: for a length of 64 the buffer holds 65 units and capacity
    // 65 is passed; the second call must report the same 64 or the result is dropped.
    std::u16string buffer(static_cast<size_t>(length) + 1, u'\0');
    if (m_host->passwordHashText(m_host->host, plain.c_str(), buffer.data(), length + 1) != length)
        return std::nullopt;
    return QString::fromUtf16(buffer.c_str(), length);
}

int HostClient::showMessage(const QString &text, const QString &caption, int icon, int buttons) const
{
    if (!isValid() || !PV_HOST_HAS(m_host, showMessage))
        return PV_ANSWER_CANCEL;
    const std::u16string text16 = toU16(text);
    const std::u16string caption16 = toU16(caption);
    return m_host->showMessage(m_host->host, text16.c_str(), caption16.c_str(), icon, buttons);
}

std::optional<QSize> HostClient::designerCanvasSize() const
{
    if (!isValid() || !PV_HOST_HAS(m_host, designerCanvasSize))
        return std::nullopt;
    int32_t width = 0;
    int32_t height = 0;
    // Only a return of exactly 1 counts; otherwise the zero defaults are never reported as a size.
    if (m_host->designerCanvasSize(m_host->host, &width, &height) != 1)
        return std::nullopt;
    return QSize(width, height);
}

void HostClient::guarded(const std::function<void()> &handler) const
{
    try {
        handler();
    } catch (const std::exception &error) {
        // what() is read as UTF-8. If the host has no message box, showMessage returns cancel and
        // the error is dropped without a trace.
        showMessage(QString::fromUtf8(error.what()), QStringLiteral("错误"), PV_ICON_ERROR);
    } catch (...) {
        showMessage(QStringLiteral("未知错误"), QStringLiteral("错误"), PV_ICON_ERROR);
    }
}
