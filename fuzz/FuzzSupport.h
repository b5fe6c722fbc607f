#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <utility>

// What every fuzz target shares: a failed invariant aborts with a message, so that
// libFuzzer keeps the input as a finding.
[[noreturn]] void fuzzFail(const char *what, const QString &detail = {});
#define FUZZ_CHECK(condition, detail) \
    do { if (!(condition)) fuzzFail(#condition, (detail)); } while (false)

// The input as bytes, and split at its first line break: a target reads its parameters
// from the first line (fields separated by tabs) and the rest as the data.
QByteArray fuzzBytes(const uint8_t *data, size_t size);
std::pair<QString, QByteArray> splitFirstLine(const QByteArray &input);

// A scratch folder that lives as long as the process; logging is switched off so that
// millions of refused inputs do not fill the terminal.
QTemporaryDir &scratchFolder();
// Every file below folder, recursively, as paths relative to folder.
QStringList filesBelow(const QString &folder);
// Empties folder (and creates it when it is missing).
void resetFolder(const QString &folder);
