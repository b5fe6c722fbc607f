/*
 * Backs the registry with a two-field in-memory table of strings, made once in the constructor.
 * Rows are only appended, with values cut to the field widths; look-ups locate the first row that
 * matches the whole value given.
 */
#include "OpenFormRegistry.h"

#include "data/MemTable.h"

namespace {

const QString ModuleIdField = QStringLiteral("ModuleId");
const QString CaptionField = QStringLiteral("mCaption");

} // namespace

OpenFormRegistry::OpenFormRegistry()
    : m_table(std::make_unique<MemTable>())
{
    m_table->create({{ModuleIdField, QMetaType(QMetaType::QString), ModuleIdWidth},
                     {CaptionField, QMetaType(QMetaType::QString), CaptionWidth}});
}

OpenFormRegistry::~OpenFormRegistry() = default;

bool OpenFormRegistry::containsModule(const QString &moduleId) const
{
    return m_table->locate({ModuleIdField}, {moduleId});
}

void OpenFormRegistry::append(const QString &moduleId, const QString &caption)
{
    m_table->append();
    m_table->setValue(ModuleIdField, moduleId.left(ModuleIdWidth));
    m_table->setValue(CaptionField, caption.left(CaptionWidth));
    m_table->post();
}

std::optional<QString> OpenFormRegistry::moduleIdOfCaption(const QString &caption) const
{
    if (!m_table->locate({CaptionField}, {caption}))
        return std::nullopt;
    // Reads ModuleId from the row that locate() found.
    return m_table->value(ModuleIdField).toString();
}
