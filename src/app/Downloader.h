#pragma once

class QString;

// A download that receives nothing for this long is given up.
inline constexpr int DownloadIdleTimeoutMs = 30000;

// Downloads the resource at url into filePath over HTTP(S) and returns true when the
// whole resource arrived with a 2xx status. Certificates are checked as usual, redirects
// are followed but never from HTTPS to HTTP. The bytes go to a temporary file beside
// filePath that replaces it only when complete, so a failed download leaves an existing
// file as it was. Never throws.
//
// Runs a local event loop: a QCoreApplication (or QApplication) object must exist.
bool DownloadFile(const QString &url, const QString &filePath, int idleTimeoutMs = DownloadIdleTimeoutMs);
