/*
 * Keeps a per-user, per-workstation list of recently opened module keys, newest first. The list is
 * read once on construction, and record() rewrites the whole file each time it changes the list.
 */
#include "RecentModules.h"

#include "UserWorkstationFile.h"

namespace {

constexpr qint64 maxFileSize = 4096;

} // namespace

RecentModules::RecentModules(const QString &userId)
    : m_path(UserWorkstationFile::path(QStringLiteral("recent"), userId))
{
    load();
}

RecentModules RecentModules::fromFile(const QString &path)
{
    RecentModules recent;
    recent.m_path = path;
    recent.load();
    return recent;
}

void RecentModules::load()
{
    const std::optional<QStringList> lines = UserWorkstationFile::readLines(m_path, maxFileSize);
    if (!lines)
        return;
    // The first occurrence of a key wins, so a repeated key keeps its newer place; over-long keys
    // are dropped and reading stops once capacity keys are kept.
    for (const QString &key : *lines) {
        if (key.size() > UserWorkstationFile::maxKeyLength || m_keys.contains(key))
            continue;
        m_keys << key;
        if (m_keys.size() == capacity)
            break;
    }
}

void RecentModules::record(const QString &sbId)
{
    const QString key = sbId.trimmed();
    // Selecting the module in front again changes nothing worth a write.
    if (key.isEmpty() || key.size() > UserWorkstationFile::maxKeyLength
        || (!m_keys.isEmpty() && m_keys.constFirst() == key))
        return;
    // Recording C in [A, B, C] gives [C, A, B]; a new key in a full list of 10 pushes the oldest
    // out.
    m_keys.removeAll(key);
    m_keys.prepend(key);
    while (m_keys.size() > capacity)
        m_keys.removeLast();
    UserWorkstationFile::writeLines(m_path, m_keys, "The recent modules");
}
