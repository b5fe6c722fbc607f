/*
 * Tests the system-parameter dialog TfrmSysParamSet and its ShowSysParamSet entry point with Qt
 * Test. Tests that only look at widgets build the dialog directly from an AppearanceSettings.
 * Tests that need the modal run arm whenDialogShown first and then call ShowSysParamSet; the
 * polling timer finds the dialog while it is modal, drives its widgets and closes it. Each of
 * those tests seeds SYSTEMSET.INI in a TempProgramFolder, or leaves it absent on purpose.
 * Afterwards it checks the returned flag, the settings passed by reference, the messages
 * MessageRecorder caught and the file's bytes.
 */
#include "MessageRecorder.h"
#include "TempProgramFolder.h"

#include "platform/ProfileFile.h"
#include "shell/Appearance.h"
#include "shell/U_SysParamSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Seed file with CRLF line ends and a stored font size of 10. Tests whose dialog must not write
// compare the file with these exact bytes afterwards.
const QByteArray systemSet = "[窗口设置]\r\nskin=1\r\ngrid=0\r\n字体大小=10\r\n";

// Runs the action on the dialog once its modal loop has started.
void whenDialogShown(std::function<void(TfrmSysParamSet *)> action)
{
    // The action cannot run now, because the dialog only appears once ShowSysParamSet is called
    // after this returns, so a 10 ms timer polls for it. The timer has no parent; it schedules its
    // own deletion through deleteLater as soon as it sees the dialog.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        // Until the dialog's modal loop is running, activeModalWidget is not a TfrmSysParamSet, so
        // those ticks do nothing.
        if (auto *dialog = qobject_cast<TfrmSysParamSet *>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

// Looks the widget up by object name; a renamed widget makes this return null and the test crash
// rather than fail cleanly.
QComboBox *fontSizeBox(QWidget *dialog)
{
    return dialog->findChild<QComboBox *>(QStringLiteral("fontSizeBox"));
}

QPushButton *button(QWidget *dialog, const QString &name)
{
    return dialog->findChild<QPushButton *>(name);
}

} // namespace

class TestSysParam : public QObject
{
    Q_OBJECT

private slots:
    void layout();
    void showsSettings_data();
    void showsSettings();
    void fontSizeFromText_data();
    void fontSizeFromText();
    void saveWithoutChoiceWarns();
    void saveWritesChoice();
    void cancelChangesNothing();
    void saveWithoutFileWritesNothing();
};

// Pins the dialog's fixed geometry, captions and choices. Equal minimum and maximum sizes mean the
// dialog cannot be resized.
void TestSysParam::layout()
{
    TfrmSysParamSet dialog{AppearanceSettings()};
    QCOMPARE(dialog.windowTitle(), QStringLiteral("系统参数设置"));
    QCOMPARE(dialog.size(), QSize(645, 309));
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QComboBox *box = fontSizeBox(&dialog);
    QCOMPARE(box->geometry().topLeft(), QPoint(126, 59));
    QCOMPARE(box->width(), 171);
    QVERIFY(!box->isEditable());
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    // The box is not editable and offers only 9 to 12, so any other stored size has no item it
    // could show.
    QCOMPARE(items, (QStringList{"9", "10", "11", "12"}));
    auto *label = dialog.findChild<QLabel *>(QStringLiteral("fontSizeLabel"));
    QCOMPARE(label->text(), QStringLiteral("字体大小"));
    QCOMPARE(label->pos(), QPoint(40, 64));
    QPushButton *save = button(&dialog, QStringLiteral("saveButton"));
    QCOMPARE(save->text(), QStringLiteral("保存"));
    QCOMPARE(save->geometry(), QRect(128, 184, 97, 41));
    QPushButton *cancel = button(&dialog, QStringLiteral("cancelButton"));
    QCOMPARE(cancel->text(), QStringLiteral("放弃"));
    QCOMPARE(cancel->geometry(), QRect(360, 184, 89, 41));
    QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("skinBox"))->text(), QStringLiteral("使用皮肤"));
    QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("gridBox"))->text(), QStringLiteral("本地保存表格列信息"));
}

void TestSysParam::showsSettings_data()
{
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<bool>("skin");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<QString>("shown");

    // Rows 14 and 0 expect empty text: a stored size with no matching item leaves the box with
    // nothing chosen, while the check boxes still follow the settings.
    QTest::newRow("10") << 10 << true << false << QStringLiteral("10");
    QTest::newRow("12, switches swapped") << 12 << false << true << QStringLiteral("12");
    QTest::newRow("14 is not in the list") << 14 << true << true << QString();
    QTest::newRow("0 before the font setup") << 0 << false << false << QString();
}

void TestSysParam::showsSettings()
{
    QFETCH(int, fontSize);
    QFETCH(bool, skin);
    QFETCH(bool, grid);
    QFETCH(QString, shown);

    AppearanceSettings settings;
    settings.fFontSize = fontSize;
    settings.skin = skin;
    settings.grid = grid;
    TfrmSysParamSet dialog(settings);
    QCOMPARE(fontSizeBox(&dialog)->currentText(), shown);
    QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("skinBox"))->isChecked(), skin);
    QCOMPARE(dialog.findChild<QCheckBox *>(QStringLiteral("gridBox"))->isChecked(), grid);
}

void TestSysParam::fontSizeFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size"); // -1: no size

    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("blanks") << QStringLiteral("   ") << -1;
    QTest::newRow("11") << QStringLiteral("11") << 11;
    QTest::newRow("blanks around") << QStringLiteral(" 10 ") << 10;
    // Parser contract as the rows fix it: empty or blank text gives no size, blanks around a
    // number are trimmed, and text that is not a number gives 12.
    QTest::newRow("not a number") << QStringLiteral("大") << 12;
}

void TestSysParam::fontSizeFromText()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    const std::optional<qint32> result = TfrmSysParamSet::fontSizeFromText(text);
    // has_value must agree with whether a size is expected (size >= 0); the value itself is
    // compared only when one is present.
    QCOMPARE(result.has_value(), size >= 0);
    if (result)
        QCOMPARE(*result, size);
}

// Font size 14 has no item, so the box opens with index -1. Pressing save must warn once with an
// OK-only box and keep the dialog open. It must also leave the settings and the file untouched,
// even though skinBox was unchecked in the dialog.
void TestSysParam::saveWithoutChoiceWarns()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), systemSet);
    MessageRecorder messages;
    AppearanceSettings settings;
    settings.fFontSize = 14;
    settings.skin = true;

    bool stillOpen = false;
    whenDialogShown([&](TfrmSysParamSet *dialog) {
        QCOMPARE(fontSizeBox(dialog)->currentIndex(), -1);
        dialog->findChild<QCheckBox *>(QStringLiteral("skinBox"))->setChecked(false);
        QTest::mouseClick(button(dialog, QStringLiteral("saveButton")), Qt::LeftButton);
        // Visibility is read right after the click to prove the warning did not close the dialog;
        // reject then ends the modal loop, so ShowSysParamSet returns false.
        stillOpen = dialog->isVisible();
        dialog->reject();
    });
    QVERIFY(!ShowSysParamSet(nullptr, settings, false));
    QVERIFY(stillOpen);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.last().text, QStringLiteral("请选择字体大小!"));
    QCOMPARE(messages.last().caption, QStringLiteral("警告信息"));
    QCOMPARE(messages.last().buttons, MessageButtons::Ok);
    QCOMPARE(settings.fFontSize, 14);
    QVERIFY(settings.skin);
    QCOMPARE(folder.readFile(QStringLiteral("SYSTEMSET.INI")), systemSet);
}

// Changing 10 to 11, ticking gridBox and saving must return true and update the settings object in
// place. It must also write the size, grid=1 and design=1 into the profile file, all without any
// message.
void TestSysParam::saveWritesChoice()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), systemSet);
    MessageRecorder messages;
    AppearanceSettings settings;
    settings.fFontSize = 10;

    whenDialogShown([](TfrmSysParamSet *dialog) {
        QCOMPARE(fontSizeBox(dialog)->currentText(), QStringLiteral("10"));
        fontSizeBox(dialog)->setCurrentIndex(fontSizeBox(dialog)->findText(QStringLiteral("11")));
        dialog->findChild<QCheckBox *>(QStringLiteral("gridBox"))->setChecked(true);
        QTest::mouseClick(button(dialog, QStringLiteral("saveButton")), Qt::LeftButton);
    });
    QVERIFY(ShowSysParamSet(nullptr, settings, true));
    QCOMPARE(messages.count(), 0);
    QCOMPARE(settings.fFontSize, 11);
    QVERIFY(settings.grid);
    const ProfileFile file(folder.filePath(QStringLiteral("SYSTEMSET.INI")));
    QCOMPARE(file.readString(QStringLiteral("窗口设置"), QStringLiteral("design")), QStringLiteral("1"));
    QCOMPARE(file.readInteger(QStringLiteral("窗口设置"), QStringLiteral("字体大小"), 0), 11);
    QCOMPARE(file.readString(QStringLiteral("窗口设置"), QStringLiteral("grid")), QStringLiteral("1"));
}

// Cancel discards what was changed in the widgets. The call returns false, the settings keep size
// 10 and skin, and the file keeps its seeded bytes.
void TestSysParam::cancelChangesNothing()
{
    TempProgramFolder folder;
    folder.writeFile(QStringLiteral("SYSTEMSET.INI"), systemSet);
    AppearanceSettings settings;
    settings.fFontSize = 10;
    settings.skin = true;

    whenDialogShown([](TfrmSysParamSet *dialog) {
        fontSizeBox(dialog)->setCurrentIndex(fontSizeBox(dialog)->findText(QStringLiteral("12")));
        dialog->findChild<QCheckBox *>(QStringLiteral("skinBox"))->setChecked(false);
        QTest::mouseClick(button(dialog, QStringLiteral("cancelButton")), Qt::LeftButton);
    });
    QVERIFY(!ShowSysParamSet(nullptr, settings, false));
    QCOMPARE(settings.fFontSize, 10);
    QVERIFY(settings.skin);
    QCOMPARE(folder.readFile(QStringLiteral("SYSTEMSET.INI")), systemSet);
}

// With no SYSTEMSET.INI present, save still returns true and updates the settings from 9 to 12,
// but it must not create the file.
void TestSysParam::saveWithoutFileWritesNothing()
{
    TempProgramFolder folder;
    AppearanceSettings settings;
    settings.fFontSize = 9;
    whenDialogShown([](TfrmSysParamSet *dialog) {
        fontSizeBox(dialog)->setCurrentIndex(fontSizeBox(dialog)->findText(QStringLiteral("12")));
        QTest::mouseClick(button(dialog, QStringLiteral("saveButton")), Qt::LeftButton);
    });
    QVERIFY(ShowSysParamSet(nullptr, settings, false));
    QCOMPARE(settings.fFontSize, 12);
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("SYSTEMSET.INI"))));
}

QTEST_MAIN(TestSysParam)
#include "tst_sysparam.moc"
