/*
 * Runs the link exchange as a chain of events carried by the modal loop. The queued openConnection
 * starts the reply timer and the connection. CSocketConnect sends the request, and CSocketRead
 * collects the reply up to LinkRecord::Size before decoding it into fADOConnString. Every socket
 * and timer signal enters through handleEvent, which turns a thrown error into a box and a
 * Rejected result. done and the failure paths set m_finished, and each handler returns early once
 * it is set, so events that arrive after the outcome is decided change nothing.
 */
#include "U_Link.h"

#include "app/SystemSettings.h"
#include "data/ConnectionString.h"
#include "data/LinkRecord.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"

#include <QLabel>
#include <QTcpSocket>

#include <exception>
#include <utility>

namespace {

const QString linkFailedText = QStringLiteral("连接通讯服务器失败！");
const QString linkFailedCaption = QStringLiteral("错误信息");
const QString startServerHint = QStringLiteral("请确认通讯服务器已启动");

} // namespace

TfrmLink::TfrmLink(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
    , CSocket(new QTcpSocket(this))
{
    resize(1, 1);
    setWindowState(Qt::WindowMinimized);
    // Nothing of it is ever seen: the modal loop runs without a window on the screen.
    setAttribute(Qt::WA_DontShowOnScreen);
    auto *connectingPanel = new QLabel(QStringLiteral("正在连接服务器..."), this);
    connectingPanel->setObjectName(QStringLiteral("Panel1"));
    connectingPanel->hide();

    // The settings are read once, here, so later changes to SYSTEMSET.INI do not affect this
    // dialog.
    m_host = SystemSettings::serverAddress();
    LinkFlag = SystemSettings::serverAddressType();
    m_port = SystemSettings::serverPort();

    connect(CSocket, &QTcpSocket::connected, this, [this] { handleEvent([this] { CSocketConnect(); }); });
    connect(CSocket, &QTcpSocket::readyRead, this, [this] { handleEvent([this] { CSocketRead(); }); });
    connect(CSocket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError error) { handleEvent([this, error] { CSocketError(error); }); });
    m_replyTimer.setSingleShot(true);
    connect(&m_replyTimer, &QTimer::timeout, this, [this] { handleEvent([this] { replyTimedOut(); }); });

    // Every event of the exchange, even an immediate refusal, arrives in the modal loop.
    QMetaObject::invokeMethod(this, [this] { handleEvent([this] { openConnection(); }); }, Qt::QueuedConnection);
}

TfrmLink::~TfrmLink() = default;

bool TfrmLink::LinkTxServer()
{
    // The request code is chosen by LinkFlag and wrapped into the request record.
    const QByteArray request = LinkRecord::request(SystemSettings::linkRequestCode(LinkFlag));
    // A write that queues fewer bytes than the record, or returns -1, counts as a failure.
    if (CSocket->write(request) == request.size())
        return true;
    qCWarning(lcLink).noquote() << "Cannot send the link request to" << linkTarget() << ':' << CSocket->errorString();
    // m_finished is set before the box appears, so socket events delivered while the box runs its
    // own loop are ignored.
    m_finished = true;
    showLinkFailure(QStringLiteral("无法向%1 发送请求，%2").arg(serverText(), startServerHint));
    return false;
}

void TfrmLink::done(int result)
{
    // Every ending, accepted or rejected, stops the timer here, so a late timeout cannot act on a
    // finished exchange.
    m_finished = true;
    m_replyTimer.stop();
    QDialog::done(result);
}

void TfrmLink::openConnection()
{
    if (m_finished)
        return;
    // A port the socket cannot take ends the dialog as a failed start would.
    if (m_port < 1 || m_port > 65535) {
        qCWarning(lcLink).noquote() << "The link server port" << m_port << "of SYSTEMSET.INI is not a port number";
        m_failureCause = QStringLiteral("SYSTEMSET.INI 的服务器端口 %1 不是有效的端口号，请由管理员改正").arg(m_port);
        done(Rejected);
        return;
    }
    // The timer starts together with the connection and is stopped only when the exchange ends. It
    // therefore bounds connecting, sending and receiving together.
    m_replyTimer.start(m_replyTimeoutMs);
    CSocket->connectToHost(m_host, static_cast<quint16>(m_port));
}

void TfrmLink::CSocketConnect()
{
    if (m_finished)
        return;
    if (!LinkTxServer())
        done(Rejected);
}

void TfrmLink::CSocketRead()
{
    if (m_finished)
        return;
    // Reads at most the bytes still missing from the record, so nothing past it is taken. With 100
    // bytes held, it asks for Size minus 100.
    const QByteArray piece = CSocket->read(LinkRecord::Size - m_reply.size());
    // An empty read while bytes are waiting is a read error, not the end of the data.
    if (piece.isEmpty() && CSocket->bytesAvailable() > 0) {
        qCWarning(lcLink).noquote() << "Cannot read the link reply from" << linkTarget() << ':' << CSocket->errorString();
        m_failureCause = QStringLiteral("无法读取%1 的应答，%2").arg(serverText(), startServerHint);
        done(Rejected);
        return;
    }
    m_reply += piece;
    // A reply may come in pieces; it is decoded only when complete.
    if (m_reply.size() < LinkRecord::Size)
        return;
    fADOConnString = CodePage::toUnicode(LinkRecord::text(m_reply)).trimmed();
    qCDebug(lcLink).noquote() << "Link reply from" << linkTarget() << ':' << ConnectionString::masked(fADOConnString);
    done(Accepted);
}

void TfrmLink::CSocketError(QAbstractSocket::SocketError error)
{
    // A server that answers and closes at once may report the close before the last piece.
    if (CSocket->bytesAvailable() > 0)
        CSocketRead();
    if (m_finished)
        return;
    qCWarning(lcLink).noquote() << "Link server" << linkTarget() << "failed:" << CSocket->errorString();
    // Only host-not-found and a refused connection get their own advice. Every other error,
    // including a close by the server, is reported as an interrupted connection.
    switch (error) {
    case QAbstractSocket::HostNotFoundError:
        failConnection(QStringLiteral("找不到%1，请确认 SYSTEMSET.INI 的服务器地址").arg(serverText()));
        break;
    case QAbstractSocket::ConnectionRefusedError:
        failConnection(QStringLiteral("%1 拒绝连接，%2").arg(serverText(), startServerHint));
        break;
    default:
        failConnection(QStringLiteral("与%1 的连接中断，%2").arg(serverText(), startServerHint));
        break;
    }
}

void TfrmLink::replyTimedOut()
{
    // The check covers a timeout that is delivered after the outcome was already decided.
    if (!m_finished) {
        qCWarning(lcLink).noquote() << "Link server" << linkTarget() << "did not answer within" << m_replyTimeoutMs
                                    << "ms";
        failConnection(QStringLiteral("%1 没有应答，%2").arg(serverText(), startServerHint));
    }
}

QString TfrmLink::linkTarget() const
{
    return QStringLiteral("%1 port %2 (request code %3)")
        .arg(m_host)
        .arg(m_port)
        .arg(SystemSettings::linkRequestCode(LinkFlag));
}

QString TfrmLink::serverText() const
{
    return QStringLiteral("通讯服务器 %1 端口 %2").arg(m_host).arg(m_port);
}

void TfrmLink::failConnection(const QString &cause)
{
    // The exchange is marked finished and the timer stopped first. The socket is aborted so no
    // more data arrives, and only then is the box shown. The end request and done(Rejected) follow
    // once the user has closed the box.
    m_finished = true;
    m_replyTimer.stop();
    CSocket->abort();
    showLinkFailure(cause);
    // The flag is set before the signal, so a slot that asks isProgramEndRequested already sees
    // true.
    m_programEndRequested = true;
    emit programEndRequested();
    done(Rejected);
}

void TfrmLink::showLinkFailure(const QString &cause)
{
    // The cause is stored and marked reported before the box, because the box runs its own event
    // loop.
    m_failureCause = cause;
    m_failureReported = true;
    MessageBoxes::show(this, linkFailedText + u'\n' + cause, linkFailedCaption, MessageIcon::Error);
}

template<typename Handler>
void TfrmLink::handleEvent(Handler &&handler)
{
    // Every exception, including non-standard ones, is caught here so that none passes back
    // through Qt's signal delivery.
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        qCWarning(lcLink).noquote() << "Link exchange with" << linkTarget()
                                    << "failed:" << errorText(std::current_exception());
        showUncaughtError(this, std::current_exception());
        m_failureReported = true;
        // An error that comes after done has already run is only shown, and done is not called a
        // second time.
        if (!m_finished)
            done(Rejected);
    }
}
