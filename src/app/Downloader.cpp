/*
 * Downloads a URL into a file through QSaveFile, so the target file is replaced only when the
 * download succeeds completely. DownloadFile checks the address and opens the file. download
 * resolves the host, runs the request in a local event loop, streams successful response data into
 * the file and decides whether it is complete. On any failure writing is cancelled and the old
 * file stays; exceptions are logged and reported as false.
 */
#include "Downloader.h"

#include "platform/LogCategories.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QString>
#include <QUrl>

#include <exception>

namespace {

constexpr int MaxRedirects = 10;

bool hasSuccessStatus(const QNetworkReply &reply)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A reply with no HTTP status reads as 0 and fails.
    return status >= 200 && status < 300;
}

bool appendReceived(QNetworkReply &reply, QSaveFile &target)
{
    const QByteArray received = reply.readAll();
    // A short write counts as a failure.
    return target.write(received) == received.size();
}

// Looks the host up first: when it has no address the download ends before the TLS
// library is loaded, which would cost a workstation without an update server a noticeable
// part of its start-up. The network manager finds the answer in Qt's host cache.
bool hostResolves(const QString &host)
{
    QEventLoop loop;
    // done records that the callback already ran. quit() before exec() has no effect, so entering
    // the loop then would wait forever.
    bool done = false;
    bool resolved = false;
    QHostInfo::lookupHost(host, &loop, [&](const QHostInfo &info) {
        done = true;
        resolved = info.error() == QHostInfo::NoError && !info.addresses().isEmpty();
        loop.quit();
    });
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return resolved;
}

bool download(const QUrl &source, QSaveFile &target, int idleTimeoutMs)
{
    if (!hostResolves(source.host())) {
        qCInfo(lcUpdate).noquote() << "Not downloaded, the host" << source.host() << "has no address:"
                                   << source.toDisplayString(QUrl::RemoveUserInfo);
        return false;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(source);
    // Follows redirects, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    // Aborts when no data arrives for idleTimeoutMs, not when the whole transfer takes longer.
    request.setTransferTimeout(idleTimeoutMs);

    QNetworkReply *reply = manager.get(request);
    bool writeFailed = false;
    // Streamed to the file as it arrives, so a large package never sits in memory. The
    // body of an error page is not written.
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (!hasSuccessStatus(*reply)) {
            return;
        }
        if (!appendReceived(*reply, target)) {
            writeFailed = true;
            // abort() ends the reply with an error and emits finished, so the waiting loop quits.
            reply->abort();
        }
    });
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not signal again, so exec would never return.
    if (!reply->isFinished()) {
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    if (!reply->isFinished()) {
        // The loop could not run (no application object).
        reply->abort();
    }
    // The final appendReceived writes data left after the last readyRead. The && order skips it
    // after any failure, so nothing is written once the reply has failed.
    const bool complete = !writeFailed && reply->error() == QNetworkReply::NoError
                          && hasSuccessStatus(*reply) && appendReceived(*reply, target);
    if (!complete) {
        qCInfo(lcUpdate).noquote() << "Not downloaded:" << source.toDisplayString(QUrl::RemoveUserInfo) << "status"
                                   << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() << '-'
                                   << (writeFailed ? target.errorString() : reply->errorString());
    }
    // The reply is freed before the local manager goes out of scope.
    delete reply;
    return complete;
}

} // namespace

bool DownloadFile(const QString &url, const QString &filePath, int idleTimeoutMs)
{
    try {
        // StrictMode rejects invalid characters instead of repairing them.
        const QUrl source(url, QUrl::StrictMode);
        if (!source.isValid() || source.isRelative()) {
            qCWarning(lcUpdate).noquote() << "Not downloaded, not an address:" << source.toDisplayString(QUrl::RemoveUserInfo);
            return false;
        }
        QSaveFile target(filePath);
        if (!target.open(QIODevice::WriteOnly)) {
            qCWarning(lcUpdate).noquote() << "Cannot write" << filePath << ':' << target.errorString();
            return false;
        }
        if (!download(source, target, idleTimeoutMs)) {
            // Discards the temporary file, so an existing file at filePath is untouched.
            target.cancelWriting();
            return false;
        }
        // commit() replaces the target only now, with the fully written temporary file.
        if (target.commit())
            return true;
        qCWarning(lcUpdate).noquote() << "Cannot write" << filePath << ':' << target.errorString();
        return false;
    } catch (const std::exception &error) {
        // RemoveUserInfo keeps any credentials in the address out of the log.
        qCWarning(lcUpdate).noquote() << "Not downloaded:" << QUrl(url).toDisplayString(QUrl::RemoveUserInfo) << '-'
                                      << error.what();
        return false;
    }
}
