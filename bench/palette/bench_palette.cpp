// Median time of one keystroke in the command palette over 10,000 module captions: the
// pinyin search of the whole index with its ranking. The baseline is a plain loop over the
// same captions doing a case-insensitive contains test, measured in the same run. The index
// is built once before, as the shell builds it once per catalogue load; its build time is
// printed beside.

#include "BenchTiming.h"
#include "shell/PaletteIndex.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

constexpr int captionCount = 10000;
constexpr int rounds = 5;
constexpr int shownRows = 50;
constexpr double targetMs = 4.0;

const QStringList subjects = {QStringLiteral("销售订单"), QStringLiteral("采购订单"), QStringLiteral("库存盘点"),
                              QStringLiteral("客户资料"), QStringLiteral("供应商资料"), QStringLiteral("生产计划"),
                              QStringLiteral("应收账款"), QStringLiteral("重要合同"), QStringLiteral("BOM 维护"),
                              QStringLiteral("质检记录"), QStringLiteral("银行流水"), QStringLiteral("长期借款")};
const QStringList actions = {QStringLiteral("录入"), QStringLiteral("查询"), QStringLiteral("审核"),
                             QStringLiteral("统计"), QStringLiteral("打印"), QStringLiteral("调整")};

QStringList captions()
{
    QStringList result;
    for (int i = 0; i < captionCount; ++i)
        result << subjects.at(i % subjects.size()) + actions.at((i / subjects.size()) % actions.size())
                      + QStringLiteral(" M%1").arg(i, 5, 10, QLatin1Char('0'));
    return result;
}

// What a user types and erases: initials, full pinyin, Chinese, a code.
QStringList keystrokes()
{
    const QStringList words{QStringLiteral("xsddcx"), QStringLiteral("kehuziliao"), QStringLiteral("销售订单"), QStringLiteral("m0123")};
    return BenchTiming::typedAndErased(words, 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList all = captions();
    PaletteIndex index;
    const double buildMs = BenchTiming::timeMs([&] {
        for (int i = 0; i < all.size(); ++i)
            index.add(all.at(i), QString::number(i), {QString::number(i)});
    });
    const QStringList recent{QStringLiteral("3"), QStringLiteral("15")};

    const QStringList texts = keystrokes();
    qsizetype sink = 0;
    const double baseline = BenchTiming::medianPerKeystroke(texts, rounds, [&](const QString &text) {
        for (const QString &caption : all)
            sink += caption.contains(text, Qt::CaseInsensitive);
    });
    const double search = BenchTiming::medianPerKeystroke(
        texts, rounds, [&](const QString &text) { sink += index.search(text, recent, shownRows).size(); });

    std::printf("palette search, %d captions: median %.2f ms per keystroke (target <= %.0f ms: %s); "
                "plain contains loop %.2f ms; ratio %.2f; index built in %.0f ms; load %.2f\n",
                captionCount, search, targetMs, search <= targetMs ? "met" : "MISSED", baseline, search / baseline,
                buildMs, BenchTiming::loadAverage());
    return sink < 0 ? 1 : 0;
}
