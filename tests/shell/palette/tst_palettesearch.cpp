/*
 * Exercises the palette's search without a GUI. PinyinKey gives the pinyin readings of a
 * character. Built from a caption, it also gives the index of the character where a normalized
 * query starts to match, or -1. PaletteIndex holds captions with their module keys and returns
 * entry indices ranked for a query; recent keys lift an entry among equal matches and come first
 * for a blank query. RecentModules keeps a capped, most-recent-first list of module keys for each
 * user, in a file under the temporary program folder.
 */
#include "TempProgramFolder.h"
#include "shell/PaletteIndex.h"
#include "shell/PinyinKey.h"
#include "shell/RecentModules.h"

#include <QFile>
#include <QSet>
#include <QTest>

class tst_PaletteSearch : public QObject
{
    Q_OBJECT

private slots:
    void readings_data();
    void readings();
    void captionMatches_data();
    void captionMatches();
    void bestMatchesFirst_data();
    void bestMatchesFirst();
    void emptyQueryListsRecentFirst();
    void recentModulesKeepTheLastTen();
    void recentModulesAreKeptPerUser();
    void recentFileIsBounded();
};

// Every common reading: ICU's, and the further ones of the input method's dictionary.
void tst_PaletteSearch::readings_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("销") << QStringLiteral("销") << QStringList{QStringLiteral("xiao")};
    QTest::newRow("重 zhong/chong") << QStringLiteral("重") << QStringList{QStringLiteral("zhong"), QStringLiteral("chong")};
    QTest::newRow("长 zhang/chang") << QStringLiteral("长") << QStringList{QStringLiteral("zhang"), QStringLiteral("chang")};
    QTest::newRow("单 dan/shan") << QStringLiteral("单") << QStringList{QStringLiteral("dan"), QStringLiteral("shan")};
    QTest::newRow("乐 le/yue") << QStringLiteral("乐") << QStringList{QStringLiteral("le"), QStringLiteral("yue")};
    QTest::newRow("绿 typed lv or lu") << QStringLiteral("绿") << QStringList{QStringLiteral("lv"), QStringLiteral("lu")};
    QTest::newRow("行 xing/hang") << QStringLiteral("行") << QStringList{QStringLiteral("xing"), QStringLiteral("hang")};
    QTest::newRow("都 dou/du") << QStringLiteral("都") << QStringList{QStringLiteral("dou"), QStringLiteral("du")};
    QTest::newRow("还 hai/huan") << QStringLiteral("还") << QStringList{QStringLiteral("hai"), QStringLiteral("huan")};
    QTest::newRow("会 hui/kuai") << QStringLiteral("会") << QStringList{QStringLiteral("hui"), QStringLiteral("kuai")};
    QTest::newRow("率 lv/lu/shuai") << QStringLiteral("率")
                                  << QStringList{QStringLiteral("lv"), QStringLiteral("lu"), QStringLiteral("shuai")};
    QTest::newRow("Latin letter has none") << QStringLiteral("a") << QStringList{};
}

void tst_PaletteSearch::readings()
{
    QFETCH(QString, character);
    QFETCH(QStringList, expected);
    // Only the first character is looked up. Readings beyond the expected ones are allowed, but a
    // Latin letter must have none.
    const QStringList readings = PinyinKey::readingsOf(character.at(0));
    for (const QString &reading : std::as_const(expected))
        QVERIFY2(readings.contains(reading), qPrintable(readings.join(u',')));
    if (expected.isEmpty())
        QVERIFY(readings.isEmpty());
    // A reading listed twice would make the set smaller than the list.
    QCOMPARE(QSet<QString>(readings.cbegin(), readings.cend()).size(), readings.size());
}

void tst_PaletteSearch::captionMatches_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("start");
    QTest::newRow("initials") << QStringLiteral("销售订单") << QStringLiteral("xsdd") << 0;
    QTest::newRow("initials, upper case") << QStringLiteral("客户资料") << QStringLiteral("KHZL") << 0;
    QTest::newRow("full pinyin") << QStringLiteral("销售订单") << QStringLiteral("xiaoshou") << 0;
    // 销 is the third character of the caption, so the match starts at index 2.
    QTest::newRow("full pinyin of a part") << QStringLiteral("月度销售统计") << QStringLiteral("xiaoshou") << 2;
    QTest::newRow("pinyin then initials") << QStringLiteral("销售订单") << QStringLiteral("xiaoshoudd") << 0;
    // The last syllable may be typed in part: sh matches the start of shou.
    QTest::newRow("half-typed syllable") << QStringLiteral("销售订单") << QStringLiteral("xiaosh") << 0;
    QTest::newRow("tone marks") << QStringLiteral("销售订单") << QStringLiteral("xiāoshòu") << 0;
    QTest::newRow("characters") << QStringLiteral("销售订单") << QStringLiteral("订单") << 2;
    // A character, full syllables and initials can be mixed in one query, each caption character
    // matched by one of these forms.
    QTest::newRow("characters and pinyin") << QStringLiteral("销售订单") << QStringLiteral("销shoudd") << 0;
    QTest::newRow("Latin, other case") << QStringLiteral("BOM 维护") << QStringLiteral("bom w") << 0;
    QTest::newRow("polyphone, common reading") << QStringLiteral("重要客户") << QStringLiteral("zhongyao") << 0;
    QTest::newRow("polyphone, other reading") << QStringLiteral("重庆分公司") << QStringLiteral("chongqing") << 0;
    QTest::newRow("polyphone, initials") << QStringLiteral("长期合同") << QStringLiteral("cqht") << 0;
    QTest::newRow("polyphone, other initials") << QStringLiteral("长期合同") << QStringLiteral("zqht") << 0;
    QTest::newRow("polyphone from the dictionary") << QStringLiteral("银行账户") << QStringLiteral("yinhang") << 0;
    QTest::newRow("dictionary reading, initials") << QStringLiteral("会计科目") << QStringLiteral("kjkm") << 0;
    QTest::newRow("dictionary reading inside") << QStringLiteral("客户还款计划") << QStringLiteral("huankuan") << 2;
    // The query must cover consecutive characters. xd skips 售, so there is no match.
    QTest::newRow("not contiguous") << QStringLiteral("销售订单") << QStringLiteral("xd") << -1;
    // zhi is not a prefix of zi, the reading of 资, so the match fails at the third character.
    QTest::newRow("wrong syllable") << QStringLiteral("客户资料") << QStringLiteral("kehuzhi") << -1;
    QTest::newRow("longer than the caption") << QStringLiteral("客户") << QStringLiteral("kehuz") << -1;
    // A blank only matches a blank in the caption, and this caption has none.
    QTest::newRow("blank needs a blank") << QStringLiteral("客户资料") << QStringLiteral(" ") << -1;
}

void tst_PaletteSearch::captionMatches()
{
    QFETCH(QString, caption);
    QFETCH(QString, query);
    QFETCH(int, start);
    // matchStart takes the normalized query. The upper-case and tone-mark rows pass only because
    // normalized and matchStart together fold case and tone marks away.
    QCOMPARE(PinyinKey(caption).matchStart(PinyinKey::normalized(query)), start);
}

void tst_PaletteSearch::bestMatchesFirst_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("recent");
    QTest::addColumn<QStringList>("expected");
    // Added in this order: 月度销售统计 (0101), 销售订单(旧版) (0108), 销售订单 (0102), 销售退货 (0103), 客户资料 (0201).
    QTest::newRow("shorter caption among equals") << QStringLiteral("xsdd") << QStringList{}
                                                  << QStringList{QStringLiteral("销售订单"), QStringLiteral("销售订单(旧版)")};
    // Three captions match at index 0 and 月度销售统计 at index 2, so it comes last. Among the three,
    // the two four-character captions come before the longer one and keep the order they were
    // added in.
    QTest::newRow("beginning before inside") << QStringLiteral("xiaoshou") << QStringList{}
        << QStringList{QStringLiteral("销售订单"), QStringLiteral("销售退货"), QStringLiteral("销售订单(旧版)"),
                       QStringLiteral("月度销售统计")};
    // 010103 is the key of 销售退货, so being recent lifts it above 销售订单, which has the same length
    // and start.
    QTest::newRow("recent first among equals") << QStringLiteral("xiaoshou") << QStringList{QStringLiteral("010103")}
        << QStringList{QStringLiteral("销售退货"), QStringLiteral("销售订单"), QStringLiteral("销售订单(旧版)"),
                       QStringLiteral("月度销售统计")};
    QTest::newRow("module key") << QStringLiteral("0201") << QStringList{} << QStringList{QStringLiteral("客户资料")};
    // Keys are searched too. 02 begins 020201 and lies inside 010102, so 客户资料 ranks first; the
    // other keys do not contain 02.
    QTest::newRow("id at the beginning before inside") << QStringLiteral("02") << QStringList{}
                                                       << QStringList{QStringLiteral("客户资料"), QStringLiteral("销售订单")};
    QTest::newRow("no match") << QStringLiteral("qqq") << QStringList{} << QStringList{};
}

namespace {

// The keyed entries get a caption, a module key and a list of ids; 修改密码 gets a caption only.
PaletteIndex sampleIndex()
{
    PaletteIndex index;
    index.add(QStringLiteral("月度销售统计"), QStringLiteral("010101"), {QStringLiteral("01"), QStringLiteral("010101")});
    index.add(QStringLiteral("销售订单(旧版)"), QStringLiteral("010108"), {QStringLiteral("01"), QStringLiteral("010108")});
    index.add(QStringLiteral("销售订单"), QStringLiteral("010102"), {QStringLiteral("01"), QStringLiteral("010102")});
    index.add(QStringLiteral("销售退货"), QStringLiteral("010103"), {QStringLiteral("01"), QStringLiteral("010103")});
    index.add(QStringLiteral("客户资料"), QStringLiteral("020201"), {QStringLiteral("02"), QStringLiteral("020201")});
    index.add(QStringLiteral("修改密码"));
    return index;
}

// search returns entry indices; this maps them back to captions in result order.
QStringList captions(const PaletteIndex &index, const QList<int> &found)
{
    QStringList result;
    for (int i : found)
        result << index.entry(i).caption;
    return result;
}

} // namespace

void tst_PaletteSearch::bestMatchesFirst()
{
    QFETCH(QString, query);
    QFETCH(QStringList, recent);
    QFETCH(QStringList, expected);
    const PaletteIndex index = sampleIndex();
    // 50 is the most results search may return, more than the index holds.
    QCOMPARE(captions(index, index.search(query, recent, 50)), expected);
}

void tst_PaletteSearch::emptyQueryListsRecentFirst()
{
    const PaletteIndex index = sampleIndex();
    // gone has no entry and is skipped. The two existing recent keys come first in their recent
    // order, and the last two places go to other entries in the order they were added: 月度销售统计,
    // then 销售订单(旧版).
    const QStringList recent{QStringLiteral("020201"), QStringLiteral("gone"), QStringLiteral("010102")};
    QCOMPARE(captions(index, index.search(QStringLiteral("  "), recent, 4)),
             (QStringList{QStringLiteral("客户资料"), QStringLiteral("销售订单"), QStringLiteral("月度销售统计"),
                          QStringLiteral("销售订单(旧版)")}));
}

void tst_PaletteSearch::recentModulesKeepTheLastTen()
{
    const TempProgramFolder folder;
    RecentModules recent(QStringLiteral("LIXM"));
    // After twelve records the list runs from 0112 down to 0103; 0101 and 0102 have fallen off the
    // end.
    for (int i = 1; i <= 12; ++i)
        recent.record(QStringLiteral("01%1").arg(i, 2, 10, QLatin1Char('0')));
    // Recording a key already listed moves it to the front instead of adding it twice. The list
    // therefore stays at ten, and 0103 remains last.
    recent.record(QStringLiteral("0105"));
    const QStringList expected{QStringLiteral("0105"), QStringLiteral("0112"), QStringLiteral("0111"),
                               QStringLiteral("0110"), QStringLiteral("0109"), QStringLiteral("0108"),
                               QStringLiteral("0107"), QStringLiteral("0106"), QStringLiteral("0104"),
                               QStringLiteral("0103")};
    QCOMPARE(recent.keys(), expected);
    // What the next login reads.
    QCOMPARE(RecentModules(QStringLiteral("LIXM")).keys(), expected);
    // The file lives under the temporary program folder, so each test starts with no recent list.
    QVERIFY(recent.path().startsWith(folder.path()));
}

void tst_PaletteSearch::recentModulesAreKeptPerUser()
{
    const TempProgramFolder folder;
    RecentModules(QStringLiteral("LIXM")).record(QStringLiteral("0101"));
    // A user id is never part of a path as it is.
    RecentModules other(QStringLiteral("../ZHAOQ"));
    QVERIFY(other.keys().isEmpty());
    other.record(QStringLiteral("0202"));
    // The second id contains a path climb, yet its file still lies in the recent folder of the
    // program folder.
    QVERIFY(other.path().startsWith(folder.path() + QStringLiteral("/recent/")));
    // Each user's list is read back from that user's own file, untouched by the other user's
    // record.
    QCOMPARE(RecentModules(QStringLiteral("LIXM")).keys(), QStringList{QStringLiteral("0101")});
    QCOMPARE(RecentModules(QStringLiteral("../ZHAOQ")).keys(), QStringList{QStringLiteral("0202")});
}

void tst_PaletteSearch::recentFileIsBounded()
{
    const TempProgramFolder folder;
    const QString path = folder.filePath(QStringLiteral("recent.txt"));
    // The file holds, in order: 0101, a blank line, 0102 padded with blanks, 0101 again, a
    // 500-letter line, then 020 to 0219.
    QByteArray content = "0101\n\n  0102  \n0101\n" + QByteArray(500, 'x') + '\n';
    for (int i = 0; i < 20; ++i)
        content += "02" + QByteArray::number(i) + '\n';
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    const QStringList keys = RecentModules::fromFile(path).keys();
    QCOMPARE(keys.size(), RecentModules::capacity);
    // Blank lines and the overlong line are skipped, blanks are trimmed and the repeated 0101 is
    // dropped. The list therefore opens 0101, 0102, 020 and is cut at capacity.
    QCOMPARE(keys.mid(0, 3), (QStringList{QStringLiteral("0101"), QStringLiteral("0102"), QStringLiteral("020")}));
}

QTEST_GUILESS_MAIN(tst_PaletteSearch)
#include "tst_palettesearch.moc"
