// The navigation filter on any text, and the filter texts that BuildFilterText makes from
// any box texts: ApplyFilter refuses what is outside the syntax with AppError, and a built
// text always parses and lets a row through whose columns hold what the boxes hold.
//
// Input: "exact<TAB>pattern edit<TAB>pattern combo" on the first line (UTF-8); the rest is
// a filter text of its own.
#include "FuzzSupport.h"

#include "data/MemTable.h"
#include "data/QueryHelpers.h"
#include "widgets/FilterTextBuilder.h"
#include "platform/AppError.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace {

constexpr int ExactTag = 1;
constexpr int PatternTag = 2;

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_filter";
    static char *argv[] = {name, nullptr};
    static QApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    Q_UNUSED(app);
}

void fillTable(MemTable &table, const QStringList &row)
{
    table.create({{QStringLiteral("UserID"), QMetaType(QMetaType::QString), 20},
                  {QStringLiteral("UserName"), QMetaType(QMetaType::QString), 40},
                  {QStringLiteral("Memo"), QMetaType(QMetaType::QString), 80}});
    table.append();
    for (int field = 0; field < 3; ++field)
        table.setValue(field, row.value(field));
    table.post();
}

template <typename Box>
Box *addBox(QWidget &panel, const QString &column, int tag)
{
    auto *box = new Box(&panel);
    box->setObjectName(column);
    box->setProperty("tag", tag);
    return box;
}

void checkBuiltText(const QStringList &texts)
{
    QWidget panel;
    auto *exact = addBox<QLineEdit>(panel, QStringLiteral("UserID"), ExactTag);
    exact->setText(texts.value(0));
    auto *pattern = addBox<QLineEdit>(panel, QStringLiteral("UserName"), PatternTag);
    pattern->setText(texts.value(1));
    auto *combo = addBox<QComboBox>(panel, QStringLiteral("Memo"), PatternTag);
    combo->addItem(texts.value(2));

    const QString condition = BuildFilterText(&panel, ExactTag, PatternTag);
    MemTable table;
    fillTable(table, {exact->text().trimmed(), pattern->text().trimmed(), combo->currentText().trimmed()});
    try {
        ApplyFilter(table, condition);
    } catch (const AppError &error) {
        fuzzFail("a built filter text parses", condition + u'\n' + error.message());
    }
    FUZZ_CHECK(table.recordCount() == 1, condition);
}

void checkFreeText(const QString &condition, const QStringList &row)
{
    MemTable table;
    fillTable(table, row);
    try {
        ApplyFilter(table, condition);
        FUZZ_CHECK(table.recordCount() <= 1, condition);
        FUZZ_CHECK(table.isFiltered() == !condition.trimmed().isEmpty(), condition);
    } catch (const AppError &) {
        FUZZ_CHECK(!table.controlsDisabled(), QStringLiteral("a refused filter left the display suspended"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    scratchFolder();
    const auto [parameters, rest] = splitFirstLine(fuzzBytes(data, size));
    const QStringList texts = parameters.split(u'\t');
    checkBuiltText(texts);
    checkFreeText(QString::fromUtf8(rest), texts);
    return 0;
}
