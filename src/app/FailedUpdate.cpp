/*
 * Keeps the record of one failed update offer in a profile file in the program folder, opened anew
 * by every call so that no state is held between calls. read() builds a Record from the "failed"
 * section, remember() writes all four keys after cleaning the reason, markReported() sets only the
 * reported key, and forget() deletes the file. isSameOffer() matches a record against a freshly
 * read offer.
 */
#include "FailedUpdate.h"

#include "platform/LogCategories.h"
#include "platform/ProfileFile.h"
#include "platform/ProgramFolder.h"
#include "platform/SiteFiles.h"

#include <QFile>

#include <algorithm>

namespace {

const QString Section = QStringLiteral("failed");
// A reason is one line of the profile file and a few lines of a box.
constexpr qsizetype MaxReasonLength = 500;

} // namespace

namespace FailedUpdate {

QString filePath()
{
    return ProgramFolder::resolve(QLatin1String(SiteFiles::FailedUpdateName));
}

std::optional<Record> read()
{
    const ProfileFile file(filePath());
    Record record{file.readString(Section, QStringLiteral("version")),
                  file.readString(Section, QStringLiteral("sha256")),
                  file.readString(Section, QStringLiteral("reason")),
                  file.readBool(Section, QStringLiteral("reported"), false)};
    // Only the version decides whether there is a record: a file with a hash and a reason but no
    // version still reads as none.
    if (record.version.isEmpty())
        return std::nullopt;
    return record;
}

void remember(const Record &record)
{
    // The reason is cut to 500 characters first, then each control character becomes a space, so
    // that a message of several lines stays on one line of the profile file; "disk\nfull" is
    // stored as "disk full".
    QString reason = record.reason.left(MaxReasonLength);
    std::replace_if(reason.begin(), reason.end(), SiteFiles::isControlCharacter, QLatin1Char(' '));
    const QString reported = record.reported ? QStringLiteral("1") : QStringLiteral("0");
    // The version and hash are trimmed and the hash lowered here, and isSameOffer trims the offer
    // side, so spacing or letter case from the server does not make a failed offer look new.
    ProfileFile(filePath()).writeValues({{Section, QStringLiteral("version"), record.version.trimmed()},
                                         {Section, QStringLiteral("sha256"), record.sha256.trimmed().toLower()},
                                         {Section, QStringLiteral("reason"), reason},
                                         {Section, QStringLiteral("reported"), reported}});
}

void forget()
{
    QFile file(filePath());
    // A missing file is no error, and a failed removal is only logged, so forget() never throws
    // from here.
    if (file.exists() && !file.remove())
        qCWarning(lcUpdate).noquote() << "Cannot remove" << file.fileName() << ":" << file.errorString();
}

void markReported()
{
    // Only the reported key is written; version, hash and reason stay as remember() left them.
    ProfileFile(filePath()).writeBool(Section, QStringLiteral("reported"), true);
}

bool isSameOffer(const Record &record, const UpdateVersionFile::Offer &offer)
{
    return record.version == offer.serverVersion.trimmed()
           && record.sha256.compare(offer.sha256.trimmed(), Qt::CaseInsensitive) == 0;
}

} // namespace FailedUpdate
