#pragma once

#include "UpdateVersionFile.h"

#include <QString>

#include <optional>

// PalvenMainUpdate.failed in the program folder: the offer whose update failed, kept by
// the updater so that the shell does not download and apply the same package at every
// start (and never reach its login). A profile file:
//
//   [failed]
//   version=1.1            版本号 of the offer
//   sha256=...             SHA256 of the offer, as updatevert.ini gave it
//   reason=...             why the update failed
//   reported=0             1 once the shell has told the user
//
// A successful update removes it; an administrator may remove it to have the offer tried again.
namespace FailedUpdate {

struct Record
{
    QString version;
    QString sha256;
    QString reason;
    bool reported = false;
};

QString filePath();
// None when there is no record (or it names no version).
std::optional<Record> read();
// Throws AppError naming the file.
void remember(const Record &record);
void forget();
void markReported();

// The offer is the one that failed: the same version and the same SHA-256 (both trimmed,
// the hash in any case).
bool isSameOffer(const Record &record, const UpdateVersionFile::Offer &offer);

} // namespace FailedUpdate
