/*
 * Checks CommandPalette as a main window drives it. init builds a window whose line edit holds
 * focus, hands the palette four QActions and an empty MemTable through setContent, and pops it up
 * so its query box has keyboard focus. Each test then types or presses keys in that box and checks
 * which action fired, which captions are offered, and where focus goes when the palette closes.
 */
#include "data/MemTable.h"
#include "shell/CommandPalette.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// The palette over a window's commands, as the main window sets it up: typed pinyin
// filters, the keyboard chooses, hidden commands are not offered.
class tst_CommandPalette : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyboardChoosesACommand_data();
    void keyboardChoosesACommand();
    void hiddenCommandsAreNotOffered();
    void escapeCloses();

private:
    // Every test reaches the query box by its object name, so the palette must keep naming its
    // line edit "paletteQuery".
    QLineEdit *queryBox() const { return m_palette->findChild<QLineEdit *>(QStringLiteral("paletteQuery")); }

    QWidget *m_window = nullptr;
    CommandPalette *m_palette = nullptr;
    QList<QAction *> m_commands;
    MemTable m_catalogue;
};

void tst_CommandPalette::init()
{
    m_window = new QWidget;
    m_window->resize(800, 600);
    // This line edit holds focus before the popup, and escapeCloses expects focus to come back to
    // it.
    auto *focusBefore = new QLineEdit(m_window);
    focusBefore->setObjectName(QStringLiteral("focusBefore"));
    m_palette = new CommandPalette(m_window);
    for (const QString &caption : {QStringLiteral("修改密码"), QStringLiteral("重新登录"), QStringLiteral("自动更新"),
                                   QStringLiteral("权限管理")})
        m_commands << new QAction(caption, m_window);
    m_palette->setContent(m_commands, m_catalogue);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Focus is set only after the window is exposed, so the palette has a real previous focus
    // widget to restore. QTRY waits because the focus change may arrive through the event loop.
    focusBefore->setFocus();
    m_palette->popup({});
    QTRY_VERIFY(queryBox()->hasFocus());
}

void tst_CommandPalette::cleanup()
{
    delete m_window;
    m_commands.clear();
}

void tst_CommandPalette::keyboardChoosesACommand_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs");
    QTest::addColumn<QString>("chosen");
    // The initials of each character pick the first command without any Down.
    QTest::newRow("initials") << QStringLiteral("xgmm") << 0 << QStringLiteral("修改密码");
    QTest::newRow("full pinyin") << QStringLiteral("zidong") << 0 << QStringLiteral("自动更新");
    QTest::newRow("polyphone 重 read chong") << QStringLiteral("chongxin") << 0 << QStringLiteral("重新登录");
    QTest::newRow("Down moves") << QString() << 1 << QStringLiteral("重新登录");
    // An empty query offers all four commands with the first one current, so four Downs step
    // through 1, 2 and 3 and then back to 0.
    QTest::newRow("Down wraps") << QString() << 4 << QStringLiteral("修改密码");
}

void tst_CommandPalette::keyboardChoosesACommand()
{
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(QString, chosen);
    // Every action's trigger is recorded, so the comparison below proves that exactly one command
    // ran.
    QList<QString> triggered;
    for (QAction *command : std::as_const(m_commands))
        connect(command, &QAction::triggered, this, [&triggered, command] { triggered << command->text(); });
    QTest::keyClicks(queryBox(), typed);
    for (int i = 0; i < downs; ++i)
        QTest::keyClick(queryBox(), Qt::Key_Down);
    QTest::keyClick(queryBox(), Qt::Key_Return);
    QCOMPARE(triggered, QList<QString>{chosen});
    QVERIFY(!m_palette->isVisible());
}

void tst_CommandPalette::hiddenCommandsAreNotOffered()
{
    m_commands.last()->setVisible(false); // 权限管理, for the administrator only
    // popup is called again so the palette reads the actions' current visibility; the hidden
    // command's initials then match nothing.
    m_palette->popup({});
    QCOMPARE(m_palette->shownCaptions(),
             (QStringList{QStringLiteral("修改密码"), QStringLiteral("重新登录"), QStringLiteral("自动更新")}));
    QTest::keyClicks(queryBox(), QStringLiteral("qxgl"));
    QVERIFY(m_palette->shownCaptions().isEmpty());
}

void tst_CommandPalette::escapeCloses()
{
    // Escape must close the palette without choosing a module, so the spy must stay at zero.
    QSignalSpy chosen(m_palette, &CommandPalette::moduleChosen);
    QTest::keyClick(queryBox(), Qt::Key_Escape);
    QVERIFY(!m_palette->isVisible());
    QTRY_COMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("focusBefore"));
    QCOMPARE(chosen.count(), 0);
}

QTEST_MAIN(tst_CommandPalette)
#include "tst_commandpalette.moc"
