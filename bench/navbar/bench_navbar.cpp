// Median time of one keystroke in the navigation filter box over a bar of 10,000 items:
// the text change filters the bar and the bar repaints once. The baseline is a plain
// loop over the same captions doing the upper-case contains test, measured in the same run.

#include "BenchTiming.h"
#include "shell/LookAndFeel.h"
#include "shell/NavBar.h"
#include "shell/NavBarContent.h"
#include "shell/NavBarFilterBox.h"

#include <QApplication>
#include <QLocale>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {

// 200 groups of 50 give the 10,000 items.
constexpr int groupCount = 200;
constexpr int itemsPerGroup = 50;
constexpr int rounds = 5;
constexpr double targetMs = 16.0;

const QStringList subjects = {QStringLiteral("销售订单"), QStringLiteral("采购订单"), QStringLiteral("库存盘点"),
                              QStringLiteral("客户资料"), QStringLiteral("供应商资料"), QStringLiteral("生产计划"),
                              QStringLiteral("应收账款"), QStringLiteral("Report"), QStringLiteral("BOM 维护"),
                              QStringLiteral("质检记录")};
const QStringList actions = {QStringLiteral("录入"), QStringLiteral("查询"), QStringLiteral("审核"),
                             QStringLiteral("统计"), QStringLiteral("打印")};

// Caption i takes subject i mod 10, action (i / 10) mod 5 and a five-digit number; i = 123 gives
// subject 3, action 2 and " M00123".
QStringList captions()
{
    QStringList result;
    for (int i = 0; i < groupCount * itemsPerGroup; ++i)
        result << subjects.at(i % subjects.size()) + actions.at((i / subjects.size()) % actions.size())
                      + QStringLiteral(" M%1").arg(i, 5, 10, QLatin1Char('0'));
    return result;
}

// What a user types and erases: Chinese, Latin in lower case, a code, blanks.
QStringList keystrokes()
{
    const QStringList words{QStringLiteral("销售订单查询"), QStringLiteral("report"), QStringLiteral("m0123"), QStringLiteral("bom 维")};
    return BenchTiming::typedAndErased(words, 0);
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is the default, but a platform already set in the environment is
    // kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplyLookAndFeel(app);

    const QStringList all = captions();
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *navBar = new NavBar(&window);
    auto *box = new NavBarFilterBox(navBar, &window);
    layout->addWidget(box);
    layout->addWidget(navBar);
    window.resize(224, 900);
    {
        // The content is filled in its own scope and moved into the bar, so the bar receives all
        // 10,000 items in one setContent call.
        NavBarContent content;
        for (int g = 0; g < groupCount; ++g) {
            const int group = content.addGroup(QStringLiteral("系统%1").arg(g), g < 24);
            for (int i = 0; i < itemsPerGroup; ++i)
                content.addItem(group, all.at(g * itemsPerGroup + i), g * itemsPerGroup + i + 1);
        }
        navBar->setContent(std::move(content));
    }
    // The first layout and paint happen before timing, so the first keystroke is not charged for
    // them.
    window.show();
    QApplication::processEvents();

    const QStringList texts = keystrokes();
    const QLocale locale = QLocale::system();
    int sink = 0;
    const double baseline = BenchTiming::medianPerKeystroke(texts, rounds, [&](const QString &text) {
        const QString upper = locale.toUpper(text);
        for (const QString &caption : all)
            sink += text.isEmpty() || locale.toUpper(caption).contains(upper);
    });
    const double filter = BenchTiming::medianPerKeystroke(texts, rounds, [&](const QString &text) {
        box->setText(text);
        // repaint paints at once rather than queueing an update, so each keystroke's time includes
        // its repaint.
        navBar->viewport()->repaint();
    });

    std::printf("navbar filter, %d items: median %.2f ms per keystroke (target < %.0f ms: %s); "
                "plain upper-case contains loop %.2f ms; ratio %.2f\n",
                groupCount * itemsPerGroup, filter, targetMs, filter < targetMs ? "met" : "MISSED", baseline,
                filter / baseline);
    // The exit code depends on sink, so the baseline's results are used.
    return sink < 0 ? 1 : 0;
}
