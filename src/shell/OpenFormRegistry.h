#pragma once

#include <QString>

#include <memory>
#include <optional>

class MemTable;

// The open-form registry CDS_OpenForm: which module key got a tab under which caption.
// Created empty with the main window and never emptied: a removed tab leaves its row,
// and a key registered again keeps its first caption. Values are cut to the widths of
// the fields when stored; look-ups compare the full value, so a cut value is not found.
class OpenFormRegistry
{
public:
    static constexpr int ModuleIdWidth = 20;
    static constexpr int CaptionWidth = 60;

    OpenFormRegistry();
    ~OpenFormRegistry();
    OpenFormRegistry(const OpenFormRegistry &) = delete;
    OpenFormRegistry &operator=(const OpenFormRegistry &) = delete;

    // The fields ModuleId (20) and mCaption (60), for grids and tests.
    const MemTable &table() const { return *m_table; }

    bool containsModule(const QString &moduleId) const;
    void append(const QString &moduleId, const QString &caption);
    // ModuleId of the first row registered under exactly this caption.
    std::optional<QString> moduleIdOfCaption(const QString &caption) const;

private:
    std::unique_ptr<MemTable> m_table;
};
