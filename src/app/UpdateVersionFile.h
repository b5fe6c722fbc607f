#pragma once

#include <QString>

// updatevert.ini in the program folder: what the update server offers, as downloaded at
// each start. The shell only reads it.
namespace UpdateVersionFile {

// "updatevert.ini": the file's name on the update server and in the program folder.
QString fileName();
// Path of the file (its name matched to the folder without regard to case).
QString filePath();

struct Offer
{
    QString packageName;   // 更新配置/更新程序名称: file name of the package on the server
    QString updateSwitch;  // 更新配置/开启更新: "1" (after trimming) switches the update on
    QString serverVersion; // 更新配置/版本号: version offered, as the file holds it
    QString sha256;        // 更新配置/SHA256: the package's SHA-256 in hex, optional
};
// The keys, each empty when absent or when the file is missing.
Offer read();

// "palvenor.zip" or "palvenor" in any letter case.
bool isAcceptedPackageName(const QString &packageName);
// The switch, trimmed, is "1".
bool isSwitchedOn(const QString &updateSwitch);
// The file at packagePath has the SHA-256 the offer names (hex, any case, trimmed); true
// when the offer names none. False when the file cannot be read.
bool packageMatches(const Offer &offer, const QString &packagePath);

} // namespace UpdateVersionFile
