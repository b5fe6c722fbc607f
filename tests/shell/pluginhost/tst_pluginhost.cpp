/*
 * Drives ShellLauncher, and the PluginHost it owns, against fixture plug-ins built as shared
 * libraries. init points the program folder at site/ inside a temporary folder, installs the
 * recording fixture both there and one level up, and creates a launcher bound to a
 * RecordingWindow, an MDI area and a MessageReceiver under a fixed login. Tests launch modules
 * from LaunchValues, from launch records read through RowReader, or through the PvHostInterface a
 * plug-in receives. They then check what the fixture recorded through RecorderProbe, the loader's
 * result for each file, the messages MessageRecorder caught and the MDI sub-windows. Other tests
 * cover the interface after the launcher is gone, module rights on each test database backend, and
 * picture download.
 */
#include "PluginTestSupport.h"

#include "MessageRecorder.h"
#include "TempProgramFolder.h"
#include "TestDatabase.h"
#include "app/LoginContext.h"
#include "data/Database.h"
#include "data/DbQuery.h"
#include "data/MemTable.h"
#include "platform/AppError.h"
#include "platform/ProgramFolder.h"
#include "data/LaunchValues.h"
#include "shell/ModuleRight.h"
#include "widgets/PicFile.h"
#include "shell/PluginHost.h"
#include "data/RowReader.h"
#include "shell/ShellLauncher.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlField>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTest>
#include <QThread>

#include <cstring>
#include <memory>
#include <optional>
#include <thread>

#include <dlfcn.h>

// These declarations let the launch types and results serve as test data columns.
Q_DECLARE_METATYPE(LaunchValues)
Q_DECLARE_METATYPE(LaunchIdentity)
Q_DECLARE_METATYPE(PluginLoadStatus)
Q_DECLARE_METATYPE(PluginHost::LaunchResult)

namespace {

// Launch data names libraries with .dll. The fixture is installed as Recorder.so, which the host
// reaches through its fallback from .dll to .so.
const QString Recorder = QStringLiteral("Recorder.dll");
const QString RecorderSo = QStringLiteral("Recorder.so");
// The program folder is a folder of the temporary folder, so that a name climbing out of it
// reaches a real library (the recorder, also installed one level up).
const QString Site = QStringLiteral("site/");

// The column names come in mixed letter case, so the reading side must find them regardless of
// case. FORMPARA11 exists, but no launch argument takes it.
QStringList launchColumns()
{
    QStringList columns{QStringLiteral("formFile"), QStringLiteral("FORMID"),   QStringLiteral("formtype"),
                        QStringLiteral("FormName"), QStringLiteral("formpara"), QStringLiteral("ModuleID"),
                        QStringLiteral("ModuleSubID"), QStringLiteral("sbID")};
    for (int i = 1; i <= 11; ++i)
        columns.append(QStringLiteral("FORMPARA") + QString::number(i));
    return columns;
}

// A launch record with every value of `values` (column -> value); other columns are null.
void fillMemTable(MemTable &table, const QStringList &columns, const QVariantMap &values)
{
    QList<MemFieldDef> fields;
    for (const QString &column : columns) {
        // FormID and FormType become integer fields, matched ignoring case; every other column
        // holds text.
        const bool integer = column.compare(QLatin1String("FormID"), Qt::CaseInsensitive) == 0
            || column.compare(QLatin1String("FormType"), Qt::CaseInsensitive) == 0;
        fields.append({column, QMetaType(integer ? QMetaType::Int : QMetaType::QString), 0});
    }
    table.create(fields);
    table.append();
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        // Keys without a column are skipped, which is how the missing-column rows drop one. The
        // rows rely on this lookup ignoring letter case: the key FormPara fills the column
        // formpara.
        if (table.fieldIndex(it.key()) >= 0)
            table.setValue(it.key(), it.value());
    }
    table.post();
}

// Builds the same record as a QSqlRecord. Every field is text and starts null, and each value goes
// to the column whose name matches its key ignoring case.
QSqlRecord sqlRecord(const QStringList &columns, const QVariantMap &values)
{
    QSqlRecord record;
    for (const QString &column : columns) {
        QSqlField field(column, QMetaType(QMetaType::QString));
        field.setValue(QVariant());
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            if (it.key().compare(column, Qt::CaseInsensitive) == 0)
                field.setValue(it.value());
        }
        record.append(field);
    }
    return record;
}

// Encodes an 8 by 6 picture in the given format, so download rows can compare exact bytes and pair
// a name's extension with its content.
QByteArray pictureBytes(const char *format)
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// Every launch through the launcher takes arguments 6, 7 and 20 from this login: user id, user
// name and connection string.
const LoginContext SiteLogin{QStringLiteral("u01"), QStringLiteral("张三"), false, false,
                             QStringLiteral("Provider=SQLite;Data Source=site.db")};

// The main window's side of the launches: the tabs asked for and the launches that hid the
// background picture.
class RecordingWindow final : public ShellLauncher::Window
{
public:
    // Records each tab request as module and caption joined by a bar.
    void ChgForm(const QString &mModuleId, const QString &mFormCaption) override
    {
        tabs.append(mModuleId + u'|' + mFormCaption);
    }
    // Counts the launches that hid the background picture.
    void moduleLaunched() override { ++launched; }

    QStringList tabs;
    int launched = 0;
};

// Arguments 6 .. 20 of a call, in order.
QStringList recordedTexts(const RecorderProbe &probe, int call)
{
    QStringList texts;
    // A null argument reads as "<null>". Rows that expect empty strings therefore prove that no
    // text argument arrived as a null pointer.
    for (int argument = 6; argument <= 20; ++argument)
        texts.append(probe.text(call, argument).value_or(QStringLiteral("<null>")));
    return texts;
}

// An export of a library the host loaded (RTLD_NOLOAD: never a copy of its own).
template<typename Function>
Function loadedExport(const QString &libraryPath, const char *name)
{
    // With RTLD_NOLOAD, dlopen returns only a library already in the process, so the test sees the
    // copy the host loaded. The result is null when the library is not loaded or lacks the export.
    void *handle = dlopen(QFile::encodeName(libraryPath).constData(), RTLD_NOW | RTLD_NOLOAD);
    return handle ? reinterpret_cast<Function>(dlsym(handle, name)) : nullptr;
}

// What the contract-only fixture wrote for one call: arguments 2 .. 5, then 6 .. 20.
struct ContractCall
{
    QList<int32_t> integers;
    QStringList texts;
};

// The file holds four native-endian int32 values, then UTF-16 units in which each text ends at a
// zero unit. For example, 16 bytes followed by the units a, 0, 0 give the texts "a" and "". Input
// shorter than the integers, an odd tail, or a final text without its zero is rejected.
std::optional<ContractCall> readContractCall(const QByteArray &bytes)
{
    constexpr qsizetype integerBytes = 4 * sizeof(int32_t);
    if (bytes.size() < integerBytes || (bytes.size() - integerBytes) % 2 != 0)
        return std::nullopt;
    ContractCall call;
    for (int i = 0; i < 4; ++i) {
        int32_t value = 0;
        std::memcpy(&value, bytes.constData() + i * sizeof(int32_t), sizeof(int32_t));
        call.integers.append(value);
    }
    // Each UTF-16 unit takes two bytes; an odd tail was already rejected above.
    QList<char16_t> units((bytes.size() - integerBytes) / 2);
    std::memcpy(units.data(), bytes.constData() + integerBytes, static_cast<size_t>(bytes.size() - integerBytes));
    QString text;
    for (const char16_t unit : units) {
        if (unit == u'\0') {
            call.texts.append(text);
            text.clear();
        } else {
            text.append(QChar(unit));
        }
    }
    // A text left without its terminating zero means the file was cut short.
    if (!text.isEmpty())
        return std::nullopt;
    return call;
}

} // namespace

class tst_PluginHost : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void launchPassesTwentyArguments_data();
    void launchPassesTwentyArguments();
    void callDllFormUsesLoginContext();
    void openModuleReadsLaunchRecord_data();
    void openModuleReadsLaunchRecord();
    void missingColumnRaisesBeforeLoading_data();
    void missingColumnRaisesBeforeLoading();
    void libraryThatCannotBeOpened_data();
    void libraryThatCannotBeOpened();
    void closeModuleOnMissingLibraryNamesTheFile();
    void launchTellsWhetherAFormWasPlaced_data();
    void launchTellsWhetherAFormWasPlaced();
    void libraryNameResolution_data();
    void libraryNameResolution();
    void loadingTwiceCallsTwice();
    void eachLauncherLaunchesForItsOwnLogin();
    void initDllEvtHidesTheBackgroundOnceLoaded_data();
    void initDllEvtHidesTheBackgroundOnceLoaded();
    void libraryOfTheSameMajorVersionIsCalled_data();
    void libraryOfTheSameMajorVersionIsCalled();
    void contractOnlyLibraryGetsTheTwentyArguments();

    void messagesFromAnotherThreadArriveOnMainThread();
    void addMdiChildPlacesAndClosesForm();
    void maximisedChildHasNoTitleBar_data();
    void maximisedChildHasNoTitleBar();
    void framelessChildComesForwardMaximised();
    void passwordHashTextThroughInterface();
    void showMessageThroughInterface();
    void launchModuleThroughInterface();
    void launchRecordOfDeclaredSize_data();
    void launchRecordOfDeclaredSize();
    void launchRecordOfAnotherMinorVersion_data();
    void launchRecordOfAnotherMinorVersion();
    void postFromPluginThreadAfterHostIsGone();
    void hostFunctionsDoNothingOnceHostIsGone();
    void designerCanvasSizeOnlyDuringTheCall();

    void hasModuleRight_data();
    void hasModuleRight();
    void downloadPicFile_data();
    void downloadPicFile();

private:
    // The launcher owns the host.
    void destroyHost()
    {
        // m_host points into the launcher, so it is cleared before the launcher goes. The area,
        // receiver and messages stay, so the test can still check them.
        m_host = nullptr;
        m_launcher.reset();
    }
    // The copy under site/ is the one the host must load; the copy one level up must stay
    // unloaded.
    QString recorderPath() const { return sitePath(RecorderSo); }
    QString sitePath(const QString &relative) const { return m_folder->filePath(Site + relative); }

    std::unique_ptr<TempProgramFolder> m_folder;
    std::unique_ptr<MessageRecorder> m_messages;
    std::unique_ptr<QMdiArea> m_mdiArea;
    std::unique_ptr<MessageReceiver> m_receiver;
    // Held by value and reset in init, so tabs and the launch count start empty in each test.
    RecordingWindow m_window;
    std::unique_ptr<ShellLauncher> m_launcher;
    PluginHost *m_host = nullptr;
};

void tst_PluginHost::init()
{
    m_folder = std::make_unique<TempProgramFolder>();
    QVERIFY(m_folder->isValid());
    m_messages = std::make_unique<MessageRecorder>();
    m_mdiArea = std::make_unique<QMdiArea>();
    m_receiver = std::make_unique<MessageReceiver>();
    // Reset before the new launcher takes it; the previous launcher was destroyed in cleanup.
    m_window = RecordingWindow();
    m_launcher = std::make_unique<ShellLauncher>(m_window, m_mdiArea.get(), m_receiver.get());
    m_launcher->setLogin(SiteLogin);
    m_host = &m_launcher->pluginHost();
    // The same fixture goes into site/ and into the folder above it. A name that climbs out of the
    // program folder would therefore reach a real library, and the tests check that library is
    // never loaded.
    installFixturePlugin(*m_folder, QStringLiteral("PvTestRecorder"), Site + RecorderSo);
    installFixturePlugin(*m_folder, QStringLiteral("PvTestRecorder"), RecorderSo);
    // site/ becomes the program folder, against which relative library names resolve.
    ProgramFolder::setPath(m_folder->filePath(Site));
}

void tst_PluginHost::cleanup()
{
    // Teardown runs in order of use. The launcher, which uses the receiver and the area, goes
    // first, and the folder holding the fixture files goes last.
    m_host = nullptr;
    m_launcher.reset();
    m_receiver.reset();
    m_mdiArea.reset();
    m_messages.reset();
    m_folder.reset();
}

// The recorder gets 20 arguments. Argument 1 is the host interface. Arguments 2 to 5 are integers:
// 2 and 4 are 0 in every row here, 3 is the form id and 5 the form type. Arguments 6 to 20 are
// texts: user id, user name, form parameter, caption, ten parameters and connection string.
void tst_PluginHost::launchPassesTwentyArguments_data()
{
    QTest::addColumn<LaunchValues>("values");
    QTest::addColumn<LaunchIdentity>("identity");
    QTest::addColumn<QStringList>("expectedTexts");

    QStringList paras;
    for (int i = 1; i <= 10; ++i)
        paras.append(QStringLiteral("p") + QString::number(i));
    // For this row the expected texts are u01, the user name, para, 销售订单, p1 to p10 and the
    // connection string: 15 values for arguments 6 to 20.
    QTest::newRow("every value in its place")
        << LaunchValues{Recorder, 7, QStringLiteral("para"), 3, QStringLiteral("销售订单"), paras}
        << LaunchIdentity{QStringLiteral("u01"), QStringLiteral("张三"), QStringLiteral("Provider=SQLite;Data Source=a.db")}
        << (QStringList{QStringLiteral("u01"), QStringLiteral("张三"), QStringLiteral("para"), QStringLiteral("销售订单")}
            + paras + QStringList{QStringLiteral("Provider=SQLite;Data Source=a.db")});

    QStringList padded;
    for (int i = 1; i <= 10; ++i)
        padded.append(QStringLiteral("  q") + QString::number(i) + QStringLiteral(" \t"));
    QStringList trimmed;
    for (int i = 1; i <= 10; ++i)
        trimmed.append(QStringLiteral("q") + QString::number(i));
    // Every text is trimmed before the call, identity values included, while the form id -5 passes
    // unchanged.
    QTest::newRow("texts trimmed")
        << LaunchValues{Recorder, -5, QStringLiteral(" para "), 0, QStringLiteral(" 标题  "), padded}
        << LaunchIdentity{QStringLiteral(" u02 "), QStringLiteral("\t李四 "), QStringLiteral(" Provider=SQLite;Data Source=b.db ")}
        << (QStringList{QStringLiteral("u02"), QStringLiteral("李四"), QStringLiteral("para"), QStringLiteral("标题")}
            + trimmed + QStringList{QStringLiteral("Provider=SQLite;Data Source=b.db")});

    // Null and missing values arrive as pointers to empty strings.
    QTest::newRow("empty, never null")
        << LaunchValues{Recorder, 0, QString(), 0, QString(), {QString(), QStringLiteral("   ")}}
        << LaunchIdentity{} << QStringList(15, QString());
}

void tst_PluginHost::launchPassesTwentyArguments()
{
    QFETCH(LaunchValues, values);
    QFETCH(LaunchIdentity, identity);
    QFETCH(QStringList, expectedTexts);

    // The recorder places no form, so the launch reports NoForm rather than Called.
    QCOMPARE(m_host->launch(values, identity), PluginHost::LaunchResult::NoForm);

    const RecorderProbe probe(recorderPath());
    QVERIFY(probe.isValid());
    QCOMPARE(probe.callCount(), 1);
    // The first argument is the interface of this launcher's host.
    QCOMPARE(probe.host(0), static_cast<const void *>(m_host->hostInterface()));
    QCOMPARE(probe.integer(0, 2), 0);
    QCOMPARE(probe.integer(0, 3), values.formId);
    QCOMPARE(probe.integer(0, 4), 0);
    QCOMPARE(probe.integer(0, 5), values.formType);
    QCOMPARE(recordedTexts(probe, 0), expectedTexts);
    QCOMPARE(m_messages->count(), 0);
}

void tst_PluginHost::callDllFormUsesLoginContext()
{
    // CallDllForm takes only the launch values; the identity comes from the login set in init.
    m_launcher->CallDllForm({Recorder, 12, QStringLiteral("fp"), 4, QStringLiteral("采购"), {QStringLiteral("a"), QStringLiteral("b")}});

    const RecorderProbe probe(recorderPath());
    QCOMPARE(probe.callCount(), 1);
    QCOMPARE(probe.integer(0, 3), 12);
    QCOMPARE(probe.integer(0, 5), 4);
    QCOMPARE(probe.text(0, 6), QStringLiteral("u01"));
    QCOMPARE(probe.text(0, 7), QStringLiteral("张三"));
    QCOMPARE(probe.text(0, 8), QStringLiteral("fp"));
    QCOMPARE(probe.text(0, 9), QStringLiteral("采购"));
    QCOMPARE(probe.text(0, 10), QStringLiteral("a"));
    QCOMPARE(probe.text(0, 11), QStringLiteral("b"));
    // Only two parameters were given, so argument 19, the tenth parameter, arrives empty.
    QCOMPARE(probe.text(0, 19), QString());
    QCOMPARE(probe.text(0, 20), QStringLiteral("Provider=SQLite;Data Source=site.db"));
    // No tab and the background stays: the caller decides.
    QVERIFY(m_window.tabs.isEmpty());
    QCOMPARE(m_window.launched, 0);
}

void tst_PluginHost::openModuleReadsLaunchRecord_data()
{
    QTest::addColumn<bool>("fromMemTable");
    QTest::addColumn<bool>("close");
    QTest::newRow("MemTable, open") << true << false;
    QTest::newRow("MemTable, close") << true << true;
    QTest::newRow("query record, open") << false << false;
    QTest::newRow("query record, close") << false << true;
}

void tst_PluginHost::openModuleReadsLaunchRecord()
{
    QFETCH(bool, fromMemTable);
    QFETCH(bool, close);

    QVariantMap values{{QStringLiteral("FormFile"), QStringLiteral("  Recorder.dll ")},
                       {QStringLiteral("FormID"), 21},
                       {QStringLiteral("FormType"), 2},
                       {QStringLiteral("FormName"), QStringLiteral(" 库存查询 ")},
                       {QStringLiteral("FormPara"), QStringLiteral("main ")},
                       {QStringLiteral("FormPara2"), QStringLiteral(" two")},
                       {QStringLiteral("FormPara10"), QStringLiteral("ten")},
                       {QStringLiteral("FormPara11"), QStringLiteral("eleven-never-passed")},
                       {QStringLiteral("ModuleID"), QStringLiteral("M01  ")},
                       {QStringLiteral("ModuleSubID"), QStringLiteral("S01")},
                       {QStringLiteral("sbID"), QStringLiteral("M01S01")}};
    MemTable table;
    fillMemTable(table, launchColumns(), values);
    const QSqlRecord record = sqlRecord(launchColumns(), values);
    // RowReader wraps either source, so OpenModule and CloseModule read both in the same way.
    const RowReader row = fromMemTable ? RowReader(table) : RowReader(record);
    if (close)
        m_launcher->CloseModule(row);
    else
        QVERIFY(!m_launcher->OpenModule(row)); // the recorder places no form: no tab for it

    const RecorderProbe probe(recorderPath());
    QCOMPARE(probe.callCount(), 1);
    // Closing passes 10000 as the form id in place of the record's 21; the form type 2 passes
    // unchanged.
    QCOMPARE(probe.integer(0, 3), close ? 10000 : 21);
    QCOMPARE(probe.integer(0, 5), 2);
    // Values arrive trimmed. FormPara1 is absent and arrives empty at argument 10, FormPara2 lands
    // at 11 and FormPara10 at 19, while FormPara11 reaches no argument.
    const QStringList expected{QStringLiteral("u01"), QStringLiteral("张三"), QStringLiteral("main"),
                               QStringLiteral("库存查询"), QString(), QStringLiteral("two"), QString(), QString(),
                               QString(), QString(), QString(), QString(), QString(), QStringLiteral("ten"),
                               QStringLiteral("Provider=SQLite;Data Source=site.db")};
    QCOMPARE(recordedTexts(probe, 0), expected);
}

void tst_PluginHost::missingColumnRaisesBeforeLoading_data()
{
    QTest::addColumn<QString>("missing");
    QTest::newRow("FormType, read first") << QStringLiteral("formtype");
    QTest::newRow("FormPara7") << QStringLiteral("FORMPARA7");
    QTest::newRow("FormFile, read last") << QStringLiteral("formFile");
}

void tst_PluginHost::missingColumnRaisesBeforeLoading()
{
    QFETCH(QString, missing);
    QStringList columns = launchColumns();
    // removeOne matches exact text, so each missing name must be spelt as launchColumns spells it.
    QVERIFY(columns.removeOne(missing));
    // Only FormFile and FormID get values. The other existing columns stay null, which does not
    // raise.
    const QVariantMap values{{QStringLiteral("FormFile"), Recorder}, {QStringLiteral("FormID"), 1}};
    MemTable table;
    fillMemTable(table, columns, values);
    const QSqlRecord record = sqlRecord(columns, values);

    // Whichever column is missing, both calls raise AppError, and the loader has neither a result
    // nor a load for the recorder. An incomplete record therefore loads nothing.
    QVERIFY_THROWS_EXCEPTION(AppError, m_launcher->OpenModule(table));
    QVERIFY_THROWS_EXCEPTION(AppError, m_launcher->CloseModule(record));
    QVERIFY(!m_host->loader().lastResult(Recorder).has_value());
    QCOMPARE(m_host->loader().loadCount(recorderPath()), 0);
}

void tst_PluginHost::libraryThatCannotBeOpened_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("fixture"); // installed as fileName; empty: none
    QTest::addColumn<QByteArray>("content"); // written as fileName when no fixture
    QTest::addColumn<PluginLoadStatus>("status");
    QTest::addColumn<QString>("reasonPart");

    // Each row names the expected load status and a piece of text the loader's reason must
    // contain.
    QTest::newRow("missing") << QStringLiteral("Nowhere.dll") << QString() << QByteArray()
                             << PluginLoadStatus::NotFound << QStringLiteral("Nowhere.dll");
    // A file that exists but is not a loadable library gives CannotLoad rather than NotFound.
    QTest::newRow("not a library") << QStringLiteral("Broken.dll") << QString() << QByteArray("MZ this is no ELF file")
                                   << PluginLoadStatus::CannotLoad << QStringLiteral("Broken.dll");
    QTest::newRow("no GetDllForm") << QStringLiteral("NoEntry.dll") << QStringLiteral("PvTestNoEntry") << QByteArray()
                                   << PluginLoadStatus::MissingExport << QStringLiteral("GetDllForm");
    // A library declaring another SDK major version is refused, and its reason names that version.
    QTest::newRow("other SDK major version") << QStringLiteral("Other.dll") << QStringLiteral("PvTestOtherSdk")
                                             << QByteArray() << PluginLoadStatus::IncompatibleVersion
                                             << QStringLiteral("SDK 2.0");
    // A library whose declared kind is not a module is refused as WrongKind.
    QTest::newRow("the flow designer's GetDllForm") << QStringLiteral("Designer.dll") << QStringLiteral("PvTestDesignerKind")
                                                    << QByteArray() << PluginLoadStatus::WrongKind
                                                    << QStringLiteral("of the flow designer, not of a module");
    QTest::newRow("a kind of a later SDK") << QStringLiteral("Later.dll") << QStringLiteral("PvTestUnknownKind")
                                           << QByteArray() << PluginLoadStatus::WrongKind
                                           << QStringLiteral("of an unknown kind (7)");
    // A backslash counts as a separator, so this name climbs out of the program folder and is
    // refused.
    QTest::newRow("climbs out") << QStringLiteral("..\\Recorder.so") << QString() << QByteArray()
                                << PluginLoadStatus::Refused << QStringLiteral("..\\Recorder.so");
    QTest::newRow("climbs out through a folder") << QStringLiteral("plugins/../../Recorder.so") << QString()
                                                 << QByteArray() << PluginLoadStatus::Refused
                                                 << QStringLiteral("plugins/../../Recorder.so");
    // {root} becomes the temporary folder's absolute path. The name is refused even though the
    // file exists there.
    QTest::newRow("absolute path") << QStringLiteral("{root}/Recorder.so") << QString() << QByteArray()
                                   << PluginLoadStatus::Refused << QStringLiteral("/Recorder.so");
}

void tst_PluginHost::libraryThatCannotBeOpened()
{
    QFETCH(QString, fileName);
    QFETCH(QString, fixture);
    QFETCH(QByteArray, content);
    QFETCH(PluginLoadStatus, status);
    QFETCH(QString, reasonPart);

    fileName.replace(QStringLiteral("{root}"), m_folder->path());
    if (!fixture.isEmpty())
        installFixturePlugin(*m_folder, fixture, Site + fileName);
    else if (!content.isEmpty())
        m_folder->writeFile(Site + fileName, content);

    // libraryExists is false for a refused name, as for a missing one, even when the named file
    // exists. A file that fails to load still counts as existing.
    QCOMPARE(PluginLoader::libraryExists(fileName), status != PluginLoadStatus::NotFound && status != PluginLoadStatus::Refused);
    // Launches with form id 1, caption x and an empty identity.
    const PluginHost::LaunchResult result = m_host->launch({fileName, 1, {}, 0, QStringLiteral("x"), {}}, {});

    // The loader keeps its last result for each file name as given.
    const std::optional<PluginLoadResult> loaded = m_host->loader().lastResult(fileName);
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->status, status);
    QVERIFY2(loaded->reason.contains(reasonPart), qPrintable(loaded->reason));
    if (status == PluginLoadStatus::MissingExport) {
        // Nothing shown; the main window still hides its background picture.
        QCOMPARE(result, PluginHost::LaunchResult::NoEntryPoint);
        QCOMPARE(m_messages->count(), 0);
    } else {
        const bool wrongKind = status == PluginLoadStatus::WrongKind;
        // Every failure other than a missing GetDllForm gives NotLoaded, or WrongKind for a
        // library of another kind.
        QCOMPARE(result, wrongKind ? PluginHost::LaunchResult::WrongKind : PluginHost::LaunchResult::NotLoaded);
        // Never called with arguments it does not take.
        if (wrongKind)
            QCOMPARE(RecorderProbe(loaded->path).callCount(), 0);
        // Exactly one error message is shown: the open-failure text with the file name as given,
        // followed by wrongKindLine for the result against the module kind.
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text, QStringLiteral("打不开文件") + fileName + QStringLiteral("！")
                                               + PluginLoader::wrongKindLine(*loaded, PV_PLUGIN_KIND_MODULE));
        QCOMPARE(m_messages->last().caption, QStringLiteral("错误"));
        QCOMPARE(m_messages->last().icon, MessageIcon::Error);
        QCOMPARE(m_messages->last().buttons, MessageButtons::Ok);
    }
    // The library a climbing name reaches was never loaded.
    QVERIFY(!RecorderProbe(m_folder->filePath(RecorderSo)).isValid());
}

void tst_PluginHost::closeModuleOnMissingLibraryNamesTheFile()
{
    // The file name appears trimmed in the message, and a missing file adds no further line after
    // it.
    const QVariantMap values{{QStringLiteral("FormFile"), QStringLiteral(" Gone.dll ")}, {QStringLiteral("FormID"), 3}};
    MemTable table;
    fillMemTable(table, launchColumns(), values);
    m_launcher->CloseModule(table);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("打不开文件Gone.dll！")});
}

void tst_PluginHost::launchTellsWhetherAFormWasPlaced_data()
{
    QTest::addColumn<QString>("fixture"); // installed as Module.dll; empty: none
    QTest::addColumn<PluginHost::LaunchResult>("result");
    QTest::addColumn<bool>("leavesTab");

    // This fixture places a form; it is the only row that gives Called and leaves a sub-window.
    QTest::newRow("places its form") << QStringLiteral("PvTestCrashingForm") << PluginHost::LaunchResult::Called << true;
    QTest::newRow("places none") << QStringLiteral("PvTestRecorder") << PluginHost::LaunchResult::NoForm << false;
    QTest::newRow("the flow designer") << QStringLiteral("PvTestDesignerKind") << PluginHost::LaunchResult::WrongKind
                                       << false;
    // As before: the tab stays and launches the module again when it is chosen.
    QTest::newRow("cannot be opened") << QString() << PluginHost::LaunchResult::NotLoaded << true;
    QTest::newRow("no GetDllForm") << QStringLiteral("PvTestNoEntry") << PluginHost::LaunchResult::NoEntryPoint << true;
}

void tst_PluginHost::launchTellsWhetherAFormWasPlaced()
{
    QFETCH(QString, fixture);
    QFETCH(PluginHost::LaunchResult, result);
    QFETCH(bool, leavesTab);
    const QString fileName = QStringLiteral("Module.dll");
    if (!fixture.isEmpty())
        installFixturePlugin(*m_folder, fixture, Site + fileName);
    const LaunchValues values{fileName, 1, {}, 0, QStringLiteral("订单"), {}};

    // Launched with the launcher's own login identity.
    const PluginHost::LaunchResult launched = m_host->launch(values, m_launcher->login().launchIdentity());
    QCOMPARE(launched, result);
    QCOMPARE(PluginHost::leavesTab(launched), leavesTab);
    // Again: a placed form is brought forward, which counts as placing it.
    QCOMPARE(m_launcher->CallDllForm(values), leavesTab);
    // The second call brings the placed form forward instead of placing another. The area
    // therefore ends with one sub-window for Called and none otherwise.
    QCOMPARE(m_mdiArea->subWindowList().size(), result == PluginHost::LaunchResult::Called ? 1 : 0);
}

void tst_PluginHost::libraryNameResolution_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("installed"); // "fixture=target" pairs
    QTest::addColumn<QString>("loadedFile");

    QTest::newRow(".dll falls back to .so") << QStringLiteral("Recorder.dll") << QStringList() << RecorderSo;
    QTest::newRow("letter case of the name") << QStringLiteral("RECORDER.DLL") << QStringList() << RecorderSo;
    // The backslash is a separator and the folder's letter case is ignored, so Modules\Sales.dll
    // loads modules/Sales.so.
    QTest::newRow("letter case of the folder") << QStringLiteral("Modules\\Sales.dll")
                                               << QStringList{QStringLiteral("PvTestRecorder=modules/Sales.so")}
                                               << QStringLiteral("modules/Sales.so");
    // Both.dll holds the recorder and Both.so the fixture without GetDllForm. NoForm and a
    // recorded call therefore show that the exact name won over the fallback.
    QTest::newRow("exact name first") << QStringLiteral("Both.dll")
                                      << QStringList{QStringLiteral("PvTestRecorder=Both.dll"),
                                                     QStringLiteral("PvTestNoEntry=Both.so")}
                                      << QStringLiteral("Both.dll");
    QTest::newRow("a .so name is taken as it is") << RecorderSo << QStringList() << RecorderSo;
}

void tst_PluginHost::libraryNameResolution()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, installed);
    QFETCH(QString, loadedFile);
    // Each pair splits at its first equals sign: the fixture name comes before it, the target path
    // under site/ after it.
    for (const QString &pair : installed)
        installFixturePlugin(*m_folder, pair.section(u'=', 0, 0), Site + pair.section(u'=', 1));

    QVERIFY(PluginLoader::libraryExists(fileName));
    QCOMPARE(m_host->launch({fileName, 1, {}, 0, QStringLiteral("x"), {}}, {}), PluginHost::LaunchResult::NoForm);
    const std::optional<PluginLoadResult> loaded = m_host->loader().lastResult(fileName);
    QVERIFY(loaded.has_value());
    // The loader reports the resolved path, which must be the installed file.
    QCOMPARE(loaded->path, sitePath(loadedFile));
    QCOMPARE(RecorderProbe(loaded->path).callCount(), 1);
    QCOMPARE(m_messages->count(), 0);
}

void tst_PluginHost::loadingTwiceCallsTwice()
{
    const LaunchValues values{Recorder, 5, {}, 0, QStringLiteral("x"), {}};
    QCOMPARE(m_host->launch(values, {}), PluginHost::LaunchResult::NoForm);
    QCOMPARE(m_host->launch(values, {}), PluginHost::LaunchResult::NoForm);
    // loadCount counts the load made by each launch of the resolved path, so two launches give 2.
    QCOMPARE(m_host->loader().loadCount(recorderPath()), 2);
    // One copy of the library: both calls reached the same state.
    QCOMPARE(RecorderProbe(recorderPath()).callCount(), 2);
}

// No process-wide host or login: a second launcher launches for its own user.
void tst_PluginHost::eachLauncherLaunchesForItsOwnLogin()
{
    // A second launcher with its own window and area shares only the receiver.
    RecordingWindow otherWindow;
    QMdiArea otherArea;
    ShellLauncher other(otherWindow, &otherArea, m_receiver.get());
    other.setLogin({QStringLiteral("u02"), QStringLiteral("李四"), false, false, QStringLiteral("Provider=SQLite;Data Source=b.db")});

    // The other launcher calls first, so call 0 carries its interface and login, and call 1
    // carries this test's.
    other.CallDllForm({Recorder, 1, {}, 0, QStringLiteral("甲"), {}});
    m_launcher->CallDllForm({Recorder, 2, {}, 0, QStringLiteral("乙"), {}});

    const RecorderProbe probe(recorderPath());
    QCOMPARE(probe.callCount(), 2);
    QCOMPARE(probe.host(0), static_cast<const void *>(other.pluginHost().hostInterface()));
    QCOMPARE(probe.text(0, 6), QStringLiteral("u02"));
    QCOMPARE(probe.text(0, 20), QStringLiteral("Provider=SQLite;Data Source=b.db"));
    QCOMPARE(probe.host(1), static_cast<const void *>(m_host->hostInterface()));
    QCOMPARE(probe.text(1, 6), QStringLiteral("u01"));
    QCOMPARE(probe.text(1, 7), QStringLiteral("张三"));
}

void tst_PluginHost::initDllEvtHidesTheBackgroundOnceLoaded_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("launched");
    QTest::addColumn<int>("messages");
    // InitDllEvt reports moduleLaunched once the library is loaded, whether or not GetDllForm
    // exists. A file that cannot be opened shows one message instead.
    QTest::newRow("called") << Recorder << 1 << 0;
    QTest::newRow("no GetDllForm") << QStringLiteral("NoEntry.dll") << 1 << 0;
    QTest::newRow("cannot be opened") << QStringLiteral("Missing.dll") << 0 << 1;
}

void tst_PluginHost::initDllEvtHidesTheBackgroundOnceLoaded()
{
    QFETCH(QString, fileName);
    QFETCH(int, launched);
    QFETCH(int, messages);
    // The no-entry fixture is installed in every row, but only the row naming it launches it.
    installFixturePlugin(*m_folder, QStringLiteral("PvTestNoEntry"), Site + QStringLiteral("NoEntry.dll"));

    m_launcher->InitDllEvt({fileName, 1, {}, 0, QStringLiteral("x"), {}});
    QCOMPARE(m_window.launched, launched);
    QCOMPARE(m_messages->count(), messages);
    // InitDllEvt never asks for a tab.
    QVERIFY(m_window.tabs.isEmpty());
    if (fileName == Recorder)
        QCOMPARE(RecorderProbe(recorderPath()).text(0, 6), QStringLiteral("u01"));
}

void tst_PluginHost::libraryOfTheSameMajorVersionIsCalled_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<uint32_t>("declared"); // 0: no version export
    QTest::addColumn<uint32_t>("kind");     // 0: no kind export, taken as a module

    QTest::newRow("this version") << QStringLiteral("PvTestRecorder") << uint32_t(PV_SDK_VERSION)
                                  << uint32_t(PV_PLUGIN_KIND_MODULE);
    QTest::newRow("no version export") << QStringLiteral("PvTestNoVersion") << 0u << 0u;
    // Only the major version has to equal this host's; a library of an older or newer minor
    // version loads and is called.
    QTest::newRow("older minor version") << QStringLiteral("PvTestOlderMinor")
                                         << uint32_t(PV_MAKE_VERSION(PV_SDK_VERSION_MAJOR, 0)) << 0u;
    QTest::newRow("newer minor version") << QStringLiteral("PvTestNewerMinor")
                                         << uint32_t(PV_MAKE_VERSION(PV_SDK_VERSION_MAJOR, PV_SDK_VERSION_MINOR + 1))
                                         << 0u;
}

void tst_PluginHost::libraryOfTheSameMajorVersionIsCalled()
{
    QFETCH(QString, fixture);
    QFETCH(uint32_t, declared);
    QFETCH(uint32_t, kind);
    const QString fileName = QStringLiteral("Module.dll");
    installFixturePlugin(*m_folder, fixture, Site + fileName);

    // Form id 4 and caption 订单 reach arguments 3 and 9 unchanged for every version.
    QCOMPARE(m_host->launch({fileName, 4, {}, 0, QStringLiteral("订单"), {}}, {}), PluginHost::LaunchResult::NoForm);
    const std::optional<PluginLoadResult> loaded = m_host->loader().lastResult(fileName);
    QVERIFY(loaded.has_value());
    QCOMPARE(loaded->status, PluginLoadStatus::Loaded);
    QCOMPARE(loaded->sdkVersion, declared);
    QCOMPARE(loaded->kind, kind);
    QVERIFY(loaded->reason.isEmpty());
    const RecorderProbe probe(loaded->path);
    QCOMPARE(probe.callCount(), 1);
    QCOMPARE(probe.integer(0, 3), 4);
    QCOMPARE(probe.text(0, 9), QStringLiteral("订单"));
    QCOMPARE(m_messages->count(), 0);
}

void tst_PluginHost::contractOnlyLibraryGetsTheTwentyArguments()
{
    const QString fileName = QStringLiteral("Contract.dll");
    installFixturePlugin(*m_folder, QStringLiteral("PvTestContractOnly"), Site + fileName);
    // The form parameter names this file. Afterwards the file holds the call the fixture received,
    // which readContractCall reads back.
    const QString output = m_folder->filePath(QStringLiteral("contract-calls.bin"));
    QStringList paras;
    for (int i = 1; i <= 10; ++i)
        paras.append(QStringLiteral("参数") + QString::number(i));

    QCOMPARE(m_host->launch({fileName, 9, output, 6, QStringLiteral("客户资料"), paras},
                            {QStringLiteral("u07"), QStringLiteral("王五"), QStringLiteral("Provider=SQLite;Data Source=c.db")}),
             PluginHost::LaunchResult::NoForm);

    const QString path = sitePath(fileName);
    // The premise: the library knows nothing of the SDK.
    QVERIFY(loadedExport<void (*)()>(path, PV_GET_DLL_FORM_EXPORT));
    QVERIFY(!loadedExport<void (*)()>(path, PV_SDK_VERSION_EXPORT));
    QCOMPARE(m_host->loader().lastResult(fileName)->sdkVersion, 0u);

    QFile file(output);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<ContractCall> call = readContractCall(file.readAll());
    QVERIFY(call.has_value());
    // Arguments 2 to 5 as written: 0, the form id 9, 0 and the form type 6.
    QCOMPARE(call->integers, (QList<int32_t>{0, 9, 0, 6}));
    QCOMPARE(call->texts, (QStringList{QStringLiteral("u07"), QStringLiteral("王五"), output, QStringLiteral("客户资料")}
                           + paras + QStringList{QStringLiteral("Provider=SQLite;Data Source=c.db")}));
    QCOMPARE(m_messages->count(), 0);
}

void tst_PluginHost::messagesFromAnotherThreadArriveOnMainThread()
{
    const PvHostInterface *host = m_host->hostInterface();
    int32_t removeTab = -1;
    int32_t moduleOpened = -1;
    int32_t unknown = -1;
    std::thread worker([&] {
        // postMessage is called from a std::thread, which runs no Qt event loop.
        removeTab = host->postMessage(host->host, PV_MSG_REMOVE_ACTIVE_TAB);
        moduleOpened = host->postMessage(host->host, PV_MSG_MODULE_OPENED);
        unknown = host->postMessage(host->host, 0x0400);
    });
    worker.join();
    // The two known messages are accepted with 1. The other code returns 0 and is not delivered,
    // so only two events arrive.
    QCOMPARE(removeTab, 1);
    QCOMPARE(moduleOpened, 1);
    QCOMPARE(unknown, 0);
    // QTRY lets the main event loop deliver the posted events. They arrive in posting order, as
    // the event types of their message codes, on this thread.
    QTRY_COMPARE(m_receiver->received.size(), 2);
    QCOMPARE(m_receiver->received.at(0).type, PluginHost::messageEventType(0x0464));
    QCOMPARE(m_receiver->received.at(1).type, PluginHost::messageEventType(0x04C8));
    QCOMPARE(m_receiver->received.at(0).thread, QThread::currentThread());
    QCOMPARE(m_receiver->received.at(1).thread, QThread::currentThread());
}

void tst_PluginHost::addMdiChildPlacesAndClosesForm()
{
    const PvHostInterface *host = m_host->hostInterface();
    // size and version let a plug-in check which interface it received.
    QCOMPARE(host->size, static_cast<uint32_t>(sizeof(PvHostInterface)));
    QCOMPARE(host->version, PV_SDK_VERSION);
    // A null form is refused with 0.
    QCOMPARE(host->addMdiChild(host->host, nullptr, PV_MDI_NORMAL), 0);

    auto *form = new QWidget;
    form->setWindowTitle(QStringLiteral("销售订单"));
    form->setAttribute(Qt::WA_DeleteOnClose);
    // The QPointer turns null when the form is deleted, which the close checks below rely on.
    QPointer<QWidget> formGuard(form);
    QCOMPARE(host->addMdiChild(host->host, form, PV_MDI_MAXIMIZED), 1);
    QCOMPARE(m_mdiArea->subWindowList().size(), 1);
    QPointer<QMdiSubWindow> subWindow = m_mdiArea->subWindowList().constFirst();
    QCOMPARE(subWindow->widget(), form);
    QCOMPARE(subWindow->windowTitle(), QStringLiteral("销售订单"));
    QVERIFY(subWindow->isMaximized());

    auto *other = new QWidget;
    other->setWindowTitle(QStringLiteral("其他"));
    // The newly placed form becomes the active sub-window.
    QCOMPARE(host->addMdiChild(host->host, other, PV_MDI_NORMAL), 1);
    QCOMPARE(m_mdiArea->activeSubWindow()->widget(), other);
    // The same form again: brought forward, not placed twice.
    QCOMPARE(host->addMdiChild(host->host, form, PV_MDI_NORMAL), 1);
    // There are still two sub-windows, and the first one is active again.
    QCOMPARE(m_mdiArea->subWindowList().size(), 2);
    QCOMPARE(m_mdiArea->activeSubWindow(), subWindow.data());

    // The form closing itself takes its sub-window with it.
    form->close();
    // The sub-window goes away through the event loop, hence QTRY.
    QTRY_VERIFY(subWindow.isNull());
    QVERIFY(formGuard.isNull());
    QCOMPARE(m_mdiArea->subWindowList().size(), 1);

    // Closing the sub-window closes the form.
    QPointer<QWidget> otherGuard(other);
    other->setAttribute(Qt::WA_DeleteOnClose);
    // The remaining sub-window hosts other, which is now also deleted on close.
    m_mdiArea->subWindowList().constFirst()->close();
    QTRY_VERIFY(otherGuard.isNull());
    QTRY_COMPARE(m_mdiArea->subWindowList().size(), 0);
}

void tst_PluginHost::maximisedChildHasNoTitleBar_data()
{
    QTest::addColumn<uint32_t>("flags");
    QTest::addColumn<bool>("framed");

    // A maximised child has no frame: the form fills its sub-window from the top, and the
    // sub-window fills the viewport. A normal child keeps a frame and a title bar above the form.
    QTest::newRow("maximised") << PV_MDI_MAXIMIZED << false;
    QTest::newRow("normal") << PV_MDI_NORMAL << true;
}

void tst_PluginHost::maximisedChildHasNoTitleBar()
{
    QFETCH(uint32_t, flags);
    QFETCH(bool, framed);
    m_mdiArea->resize(800, 600);
    m_mdiArea->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_mdiArea.get()));
    const PvHostInterface *host = m_host->hostInterface();

    auto *form = new QWidget;
    form->setWindowTitle(QStringLiteral("销售订单"));
    QCOMPARE(host->addMdiChild(host->host, form, flags), 1);
    QMdiSubWindow *subWindow = m_mdiArea->activeSubWindow();
    QVERIFY(subWindow);
    QCOMPARE(subWindow->widget(), form);
    QCOMPARE(subWindow->windowTitle(), QStringLiteral("销售订单"));
    QCOMPARE(subWindow->isMaximized(), flags == PV_MDI_MAXIMIZED);
    // Layout is settled before any geometry is compared.
    QApplication::processEvents();

    // Without a title bar and frame the form is the whole sub-window.
    QCOMPARE(form->geometry() != subWindow->rect(), framed);
    QCOMPARE(form->geometry().top() > 0, framed);
    if (!framed)
        QCOMPARE(subWindow->geometry(), m_mdiArea->viewport()->rect());
}

void tst_PluginHost::framelessChildComesForwardMaximised()
{
    m_mdiArea->resize(800, 600);
    m_mdiArea->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_mdiArea.get()));
    const PvHostInterface *host = m_host->hostInterface();
    // place hands a new form that deletes itself on close to the host with the given flags.
    const auto place = [&](const QString &title, uint32_t flags) {
        auto *form = new QWidget;
        form->setWindowTitle(title);
        form->setAttribute(Qt::WA_DeleteOnClose);
        host->addMdiChild(host->host, form, flags);
        return form;
    };
    // fillsArea is true when the form's sub-window is active and maximised, covers the viewport,
    // and is itself covered by the form.
    const auto fillsArea = [&](QWidget *form) {
        QApplication::processEvents();
        const QMdiSubWindow *subWindow = m_mdiArea->activeSubWindow();
        return subWindow && subWindow->widget() == form && subWindow->isMaximized()
            && subWindow->geometry() == m_mdiArea->viewport()->rect() && form->geometry() == subWindow->rect();
    };

    QWidget *sales = place(QStringLiteral("销售订单"), PV_MDI_MAXIMIZED);
    QVERIFY(fillsArea(sales));
    QWidget *purchases = place(QStringLiteral("采购订单"), PV_MDI_MAXIMIZED);
    QVERIFY(fillsArea(purchases));

    // A form brought forward again, by the host or by the area, is maximised again.
    QCOMPARE(host->addMdiChild(host->host, sales, PV_MDI_MAXIMIZED), 1);
    // Placing a form that is already in the area brings it forward maximised again.
    QVERIFY(fillsArea(sales));
    QWidget *password = place(QStringLiteral("密码修改"), PV_MDI_NORMAL);
    // Showing the password form normal leaves no maximised sub-window. If purchases fills the area
    // after the area activates it, that comes from the host, not from QMdiArea carrying over a
    // maximised state.
    m_mdiArea->activeSubWindow()->showNormal();
    QCOMPARE(m_mdiArea->activeSubWindow()->widget(), password);
    // subWindowList is in creation order, so index 1 is purchases.
    m_mdiArea->setActiveSubWindow(m_mdiArea->subWindowList().at(1));
    QVERIFY(fillsArea(purchases));
    // Minimised, then brought forward by the host, the form must fill the area once more.
    m_mdiArea->subWindowList().at(1)->showMinimized();
    QCOMPARE(host->addMdiChild(host->host, purchases, PV_MDI_MAXIMIZED), 1);
    QVERIFY(fillsArea(purchases));

    // It still closes with its form, and the area resizes it.
    QPointer<QMdiSubWindow> salesWindow = m_mdiArea->subWindowList().constFirst();
    sales->close();
    QTRY_VERIFY(salesWindow.isNull());
    // After sales closes, the area grows, and purchases must follow the new viewport size.
    m_mdiArea->resize(900, 700);
    QVERIFY(fillsArea(purchases));
    // Purchases and the password form remain.
    QCOMPARE(m_mdiArea->subWindowList().size(), 2);
}

void tst_PluginHost::passwordHashTextThroughInterface()
{
    const PvHostInterface *host = m_host->hostInterface();
    // "secret" under the default password key; made with
    // printf secret | openssl enc -aes-128-ecb -K 716d76263733393129287e2b3d3f7c78 | xxd -p -u
    const QString expected = QStringLiteral("0A98463ABA59A83537883E5976EC0F54");
    // The blanks around the password are trimmed before hashing, since the expected text is the
    // hash of the bare word.
    const std::u16string password = u"  secret ";
    // With no buffer, the call returns the text's length, so a caller can size a buffer before a
    // second call.
    QCOMPARE(host->passwordHashText(host->host, password.c_str(), nullptr, 0), int32_t(expected.size()));
    char16_t small[4] = {u'x', u'x', u'x', u'x'};
    // A buffer too small for the result is left untouched, and the length is still returned.
    QCOMPARE(host->passwordHashText(host->host, password.c_str(), small, 4), int32_t(expected.size()));
    QCOMPARE(small[0], u'x'); // too small: nothing written
    std::u16string buffer(64, u'x');
    QCOMPARE(host->passwordHashText(host->host, password.c_str(), buffer.data(), 64), int32_t(expected.size()));
    // The result ends with a zero unit inside the 64-unit buffer, since fromUtf16 reads up to that
    // zero.
    QCOMPARE(QString::fromUtf16(buffer.c_str()), expected);
    // An empty password gives length 0 and writes an empty, zero-terminated text.
    QCOMPARE(host->passwordHashText(host->host, u"", buffer.data(), 64), 0);
    QCOMPARE(buffer[0], u'\0');
}

void tst_PluginHost::showMessageThroughInterface()
{
    const PvHostInterface *host = m_host->hostInterface();
    // The next dialog answers No. The host returns that as PV_ANSWER_NO and maps the icon and
    // buttons to MessageIcon and MessageButtons.
    m_messages->enqueue(MessageAnswer::No);
    QCOMPARE(host->showMessage(host->host, u"保存吗？", u"提示信息", PV_ICON_QUESTION, PV_BUTTONS_YES_NO), PV_ANSWER_NO);
    QCOMPARE(m_messages->count(), 1);
    QCOMPARE(m_messages->last().text, QStringLiteral("保存吗？"));
    QCOMPARE(m_messages->last().caption, QStringLiteral("提示信息"));
    QCOMPARE(m_messages->last().icon, MessageIcon::Question);
    QCOMPARE(m_messages->last().buttons, MessageButtons::YesNo);
}

void tst_PluginHost::launchModuleThroughInterface()
{
    const PvHostInterface *host = m_host->hostInterface();
    PvLaunchRecord record{};
    // size tells the host how much of the record the caller filled.
    record.size = sizeof(PvLaunchRecord);
    record.formFile = u"Recorder.dll";
    record.formId = 8;
    record.formType = 1;
    record.formName = u" 客户资料 ";
    record.formPara = u"";
    // All ten parameters are v, so the tenth arrives as argument 19.
    for (const char16_t *&para : record.formParas)
        para = u"v";
    // Returns 1 once the module is launched, with this launcher's login and the trimmed caption.
    QCOMPARE(host->launchModule(host->host, &record), 1);
    const RecorderProbe probe(recorderPath());
    QCOMPARE(probe.callCount(), 1);
    QCOMPARE(probe.integer(0, 3), 8);
    QCOMPARE(probe.text(0, 6), QStringLiteral("u01"));
    QCOMPARE(probe.text(0, 9), QStringLiteral("客户资料"));
    QCOMPARE(probe.text(0, 19), QStringLiteral("v"));

    record.formFile = u"Missing.dll";
    // A missing library returns 0 after the usual error message, and the recorder is not called
    // again.
    QCOMPARE(host->launchModule(host->host, &record), 0);
    QCOMPARE(m_messages->texts(), QStringList{QStringLiteral("打不开文件Missing.dll！")});
    QCOMPARE(probe.callCount(), 1);
}

void tst_PluginHost::launchRecordOfDeclaredSize_data()
{
    QTest::addColumn<size_t>("size");
    QTest::addColumn<int>("expected");       // what launchModule returns
    QTest::addColumn<QStringList>("texts");  // arguments 9 (title), 8 (FormPara), 10, 18 and 19 as called
    QTest::addColumn<int>("formId");

    const QStringList all{QStringLiteral("客户资料"), QStringLiteral("fp"), QStringLiteral("v1"), QStringLiteral("v9"),
                          QStringLiteral("v10")};
    QTest::newRow("this host's size") << sizeof(PvLaunchRecord) << 1 << all << 8;
    QTest::newRow("longer: fields this host does not know") << sizeof(PvLaunchRecord) + 16 << 1 << all << 8;
    // With the record ending before formParas, the caption and FormPara are read and the ten
    // parameters arrive empty.
    QTest::newRow("ends before FormPara1") << offsetof(PvLaunchRecord, formParas) << 1
                                           << QStringList{QStringLiteral("客户资料"), QStringLiteral("fp"), QString(),
                                                          QString(), QString()}
                                           << 8;
    // A pointer only partly within the size is not taken.
    QTest::newRow("ends within FormPara10") << sizeof(PvLaunchRecord) - 1 << 1
                                            << QStringList{QStringLiteral("客户资料"), QStringLiteral("fp"),
                                                           QStringLiteral("v1"), QStringLiteral("v9"), QString()}
                                            << 8;
    // At the minimum size only the library name is read, so the form id is 0 and all five texts
    // are empty.
    QTest::newRow("the library name only") << size_t(PV_LAUNCH_RECORD_MIN_SIZE) << 1 << QStringList(5, QString()) << 0;
    // A record shorter than the minimum is refused with 0, and nothing is loaded.
    QTest::newRow("shorter than the library name") << size_t(PV_LAUNCH_RECORD_MIN_SIZE) - 1 << 0 << QStringList() << 0;
    QTest::newRow("the size alone") << sizeof(uint32_t) << 0 << QStringList() << 0;
    QTest::newRow("size zero") << size_t(0) << 0 << QStringList() << 0;
}

void tst_PluginHost::launchRecordOfDeclaredSize()
{
    QFETCH(size_t, size);
    QFETCH(int, expected);
    QFETCH(QStringList, texts);
    QFETCH(int, formId);

    // A record inside a longer buffer, as a plug-in of a newer header hands it over; the
    // bytes after this host's fields are not pointers.
    struct
    {
        PvLaunchRecord record;
        unsigned char later[16];
    } buffer;
    // Filling the buffer with a non-zero byte makes every field past the declared size hold no
    // valid pointer, so the host must read nothing beyond size.
    std::memset(&buffer, 0xA5, sizeof(buffer));
    PvLaunchRecord &record = buffer.record;
    record.size = static_cast<uint32_t>(size);
    record.formFile = u"Recorder.dll";
    record.formId = 8;
    record.formType = 3;
    record.formName = u"客户资料";
    record.formPara = u"fp";
    for (int i = 0; i < 10; ++i)
        record.formParas[i] = i == 0 ? u"v1" : i == 8 ? u"v9" : i == 9 ? u"v10" : u"";
    const PvHostInterface *host = m_host->hostInterface();

    QCOMPARE(host->launchModule(host->host, &record), expected);
    // No row shows a message, whether its record is refused or not.
    QCOMPARE(m_messages->count(), 0);
    const RecorderProbe probe(recorderPath());
    if (expected == 0) {
        // A refused record loads nothing, so the probe finds no recorder.
        QVERIFY(!probe.isValid());
        return;
    }
    QCOMPARE(probe.callCount(), 1);
    QCOMPARE(probe.integer(0, 3), formId);
    const QStringList called{probe.text(0, 9).value_or(QStringLiteral("<null>")),
                             probe.text(0, 8).value_or(QStringLiteral("<null>")),
                             probe.text(0, 10).value_or(QStringLiteral("<null>")),
                             probe.text(0, 18).value_or(QStringLiteral("<null>")),
                             probe.text(0, 19).value_or(QStringLiteral("<null>"))};
    QCOMPARE(called, texts);
}

void tst_PluginHost::launchRecordOfAnotherMinorVersion_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QString>("formPara1"); // as the launched module gets it

    QTest::newRow("this version") << QStringLiteral("PvTestRecorder") << QStringLiteral("eins");
    // Its record ends before FormPara1.
    QTest::newRow("older minor version") << QStringLiteral("PvTestOlderMinor") << QString();
    QTest::newRow("newer minor version") << QStringLiteral("PvTestNewerMinor") << QStringLiteral("eins");
}

void tst_PluginHost::launchRecordOfAnotherMinorVersion()
{
    QFETCH(QString, fixture);
    QFETCH(QString, formPara1);
    // The opener is launched first, so it is loaded and holds this host's interface for its later
    // call.
    installFixturePlugin(*m_folder, fixture, Site + QStringLiteral("Opener.dll"));
    QCOMPARE(m_host->launch({QStringLiteral("Opener.dll"), 1, {}, 0, QStringLiteral("x"), {}}, {}),
             PluginHost::LaunchResult::NoForm);
    const QString opener = sitePath(QStringLiteral("Opener.dll"));
    // PvTestLaunchModule fills a launch record in its own header's layout and hands it to
    // launchModule through the interface.
    const auto launchModule = loadedExport<int32_t (*)(const char16_t *, int32_t, const char16_t *, const char16_t *,
                                                       const char16_t *)>(opener, "PvTestLaunchModule");
    const auto hostHas = loadedExport<int32_t (*)(int32_t)>(opener, "PvTestHostHas");
    QVERIFY(launchModule && hostHas);

    QCOMPARE(launchModule(u"Recorder.dll", 31, u"库存", u"first", u"eins"), 1);
    const RecorderProbe probe(recorderPath());
    QCOMPARE(probe.callCount(), 1);
    QCOMPARE(probe.integer(0, 3), 31);
    QCOMPARE(probe.text(0, 6), QStringLiteral("u01"));
    QCOMPARE(probe.text(0, 8), QStringLiteral("first"));
    QCOMPARE(probe.text(0, 9), QStringLiteral("库存"));
    // The older minor version's record ends before FormPara1, so argument 10 arrives empty; the
    // newer version's longer record is read up to this host's fields.
    QCOMPARE(probe.text(0, 10), formPara1);

    // How a plug-in of a newer header finds out what this host has.
    QCOMPARE(hostHas(0), 1);
    QCOMPARE(hostHas(1), 0);
}

void tst_PluginHost::postFromPluginThreadAfterHostIsGone()
{
    installFixturePlugin(*m_folder, QStringLiteral("PvTestPoster"), Site + QStringLiteral("Poster.dll"));
    QCOMPARE(m_host->launch({QStringLiteral("Poster.dll"), 1, {}, 0, QStringLiteral("x"), {}}, {}),
             PluginHost::LaunchResult::NoForm);
    const QString poster = sitePath(QStringLiteral("Poster.dll"));
    const auto postFromWorker = loadedExport<int32_t (*)(uint32_t)>(poster, "PvTestPostFromWorker");
    const auto stopWorker = loadedExport<void (*)()>(poster, "PvTestStopWorker");
    QVERIFY(postFromWorker && stopWorker);
    // The worker is stopped when the test ends, whether it passes or fails.
    const auto stop = qScopeGuard(stopWorker);

    // While the host lives: delivered, on the user-interface thread.
    QCOMPARE(postFromWorker(PV_MSG_REMOVE_ACTIVE_TAB), 1);
    // An unknown code is refused on the worker thread as well.
    QCOMPARE(postFromWorker(0x0400), 0);
    QTRY_COMPARE(m_receiver->received.size(), 1);
    QCOMPARE(m_receiver->received.at(0).type, PluginHost::messageEventType(PV_MSG_REMOVE_ACTIVE_TAB));
    QCOMPARE(m_receiver->received.at(0).thread, QThread::currentThread());

    // The plug-in's thread still holds the host interface of the destroyed host.
    destroyHost();
    // Once the host is gone, posts return 0.
    QCOMPARE(postFromWorker(PV_MSG_MODULE_OPENED), 0);
    QCOMPARE(postFromWorker(PV_MSG_REMOVE_ACTIVE_TAB), 0);
    // Flushing the posted events shows that nothing arrived after destruction.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_receiver->received.size(), 1);
}

void tst_PluginHost::hostFunctionsDoNothingOnceHostIsGone()
{
    // The interface pointer is taken before its host is destroyed, just as a plug-in would still
    // hold it.
    const PvHostInterface *host = m_host->hostInterface();
    destroyHost();

    auto *form = new QWidget;
    // The host refuses the form, so the test keeps ownership of it.
    const std::unique_ptr<QWidget> formOwner(form);
    QCOMPARE(host->addMdiChild(host->host, form, PV_MDI_NORMAL), 0);
    QCOMPARE(m_mdiArea->subWindowList().size(), 0);

    PvLaunchRecord record{};
    record.size = sizeof(PvLaunchRecord);
    record.formFile = u"Recorder.dll";
    QCOMPARE(host->launchModule(host->host, &record), 0);
    // The refused launch loaded no library.
    QVERIFY(!RecorderProbe(recorderPath()).isValid());

    // The question is not shown and answers PV_ANSWER_CANCEL.
    QCOMPARE(host->showMessage(host->host, u"保存吗？", u"提示信息", PV_ICON_QUESTION, PV_BUTTONS_YES_NO),
             PV_ANSWER_CANCEL);
    QCOMPARE(host->postMessage(host->host, PV_MSG_REMOVE_ACTIVE_TAB), 0);
    QCoreApplication::sendPostedEvents();
    QCOMPARE(m_messages->count(), 0);
    QCOMPARE(m_receiver->received.size(), 0);
    int32_t width = -1;
    int32_t height = -1;
    // With no host there is no canvas: the call returns 0 and leaves the outputs as they were.
    QCOMPARE(host->designerCanvasSize(host->host, &width, &height), 0);
    QCOMPARE(width, -1);
}

void tst_PluginHost::designerCanvasSizeOnlyDuringTheCall()
{
    // The designer's own test draws on the desk's canvas during the call; outside it there is none.
    const PvHostInterface *host = m_host->hostInterface();
    int32_t width = -1;
    int32_t height = -1;
    // Outside a designer call, the canvas query returns 0 and leaves both outputs untouched, and
    // the host's own query is empty.
    QCOMPARE(host->designerCanvasSize(host->host, &width, &height), 0);
    QCOMPARE(QSize(width, height), QSize(-1, -1));
    QVERIFY(!m_host->designerCanvasSize());
}

void tst_PluginHost::hasModuleRight_data()
{
    QTest::addColumn<DbBackend>("backend");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("moduleKey");
    QTest::addColumn<bool>("expected");

    // Every row runs once for each database backend.
    for (const auto &[name, backend] : TestDatabase::backends()) {
        QTest::addRow("%s: direct right", name) << backend << QStringLiteral("u01") << QStringLiteral("M01S01") << true;
        QTest::addRow("%s: key and user trimmed", name) << backend << QStringLiteral(" u01 ") << QStringLiteral("  M01S01 ") << true;
        // A right granted through a role does not count here; only a direct row in SY_Purview
        // does.
        QTest::addRow("%s: right through a role only", name) << backend << QStringLiteral("u01") << QStringLiteral("M01S02") << false;
        QTest::addRow("%s: another user's right", name) << backend << QStringLiteral("u01") << QStringLiteral("M02S01") << false;
        // The row for M0 and S1x must not grant M0S1.
        QTest::addRow("%s: key split elsewhere", name) << backend << QStringLiteral("u01") << QStringLiteral("M0S1") << false;
        // The quoted text is taken as one whole user id, and no row has it.
        QTest::addRow("%s: quote in the user id", name) << backend << QStringLiteral("u01' or '1'='1") << QStringLiteral("M01S01") << false;
    }
}

void tst_PluginHost::hasModuleRight()
{
    QFETCH(DbBackend, backend);
    QFETCH(QString, userId);
    QFETCH(QString, moduleKey);
    QFETCH(bool, expected);

    TestDatabase test(backend);
    Database &db = test.db();
    // Each rights row splits a module key into ModuleID and ModuleSubID, so M01S01 matches the
    // first row.
    const QStringList inserts{
        QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M01', 'S01')"),
        QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u02', 'M02', 'S01')"),
        QStringLiteral("insert into SY_Purview (UserID, ModuleID, ModuleSubID) values ('u01', 'M0', 'S1x')"),
        QStringLiteral("insert into sy_user_role (UserId, roleId) values ('u01', 'R1')"),
        QStringLiteral("insert into sy_role_right (roleId, ModuleID, ModuleSubID) values ('R1', 'M01', 'S02')"),
    };
    for (const QString &insert : inserts)
        DbQuery::execute(db, insert);

    // The free function takes the database, the user and the key; the launcher's version takes
    // only the key.
    QCOMPARE(HasModuleRight(db, userId, moduleKey), expected);
    // The seam's test is the same, for the logged-in user on the main connection.
    m_launcher->setDatabase(&db);
    m_launcher->setLogin({userId, QStringLiteral("某人"), false, false, test.connectionString()});
    QCOMPARE(m_launcher->HasModuleRight(moduleKey), expected);
    // The launcher is detached from the test database before that database goes out of scope.
    m_launcher->setDatabase(nullptr);
    if (expected) {
        QCOMPARE(m_messages->count(), 0);
    } else {
        // A refusal shows a message: after both checks two messages were shown, the last being the
        // no-right notice.
        QCOMPARE(m_messages->count(), 2);
        QCOMPARE(m_messages->last().text, QStringLiteral("对不起，您没有此模块的权限!"));
        QCOMPARE(m_messages->last().caption, QStringLiteral("提示信息"));
        QCOMPARE(m_messages->last().buttons, MessageButtons::Ok);
    }
}

void tst_PluginHost::downloadPicFile_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("subFolder");
    QTest::addColumn<QVariant>("blob");
    QTest::addColumn<QString>("blobColumn");
    QTest::addColumn<bool>("skipIfPresent");
    QTest::addColumn<QByteArray>("present");  // file content before the call; empty: no file
    QTest::addColumn<bool>("expected");
    QTest::addColumn<bool>("message");
    QTest::addColumn<QString>("target");      // relative path checked afterwards
    QTest::addColumn<QByteArray>("content");  // expected content; empty: no file

    const QByteArray bmp = pictureBytes("BMP");
    const QByteArray jpeg = pictureBytes("JPEG");
    const QByteArray png = pictureBytes("PNG");
    const QString pic = QStringLiteral("Pic");
    QTest::newRow("bitmap") << QStringLiteral("a.bmp") << QString() << QVariant(bmp) << pic << false << QByteArray()
                            << true << false << QStringLiteral("a.bmp") << bmp;
    // The extension is compared ignoring case, so .BMP also needs bitmap content.
    QTest::newRow("upper-case BMP is a bitmap") << QStringLiteral("A.BMP") << QString() << QVariant(bmp) << pic << false
                                                << QByteArray() << true << false << QStringLiteral("A.BMP") << bmp;
    QTest::newRow("upper-case BMP holding a JPEG") << QStringLiteral("A.BMP") << QString() << QVariant(jpeg) << pic
                                                   << false << QByteArray() << false << true << QStringLiteral("A.BMP")
                                                   << QByteArray();
    // A name that is not .bmp takes JPEG content whatever its extension; PNG content under a .png
    // name is refused with a message.
    QTest::newRow("png name is a JPEG picture") << QStringLiteral("p.png") << QString() << QVariant(jpeg) << pic << false
                                                << QByteArray() << true << false << QStringLiteral("p.png") << jpeg;
    QTest::newRow("png name holding a PNG") << QStringLiteral("p.png") << QString() << QVariant(png) << pic << false
                                            << QByteArray() << false << true << QStringLiteral("p.png") << QByteArray();
    // With skipIfPresent set, an existing file is kept and the call still succeeds.
    QTest::newRow("skip when present") << QStringLiteral("s.jpg") << QString() << QVariant(jpeg) << pic << true
                                       << QByteArray("old") << true << false << QStringLiteral("s.jpg") << QByteArray("old");
    QTest::newRow("replace when not skipping") << QStringLiteral("s.jpg") << QString() << QVariant(jpeg) << pic << false
                                               << QByteArray("old") << true << false << QStringLiteral("s.jpg") << jpeg;
    // A null blob fails without a message and writes nothing.
    QTest::newRow("null blob") << QStringLiteral("n.bmp") << QString() << QVariant(QMetaType(QMetaType::QByteArray))
                               << pic << false << QByteArray() << false << false << QStringLiteral("n.bmp") << QByteArray();
    // Backslashes in the sub-folder become separators, and missing folders are created.
    QTest::newRow("sub-folders created") << QStringLiteral("f.bmp") << QStringLiteral("image\\flow\\") << QVariant(bmp)
                                         << pic << false << QByteArray() << true << false
                                         << QStringLiteral("image/flow/f.bmp") << bmp;
    QTest::newRow("existing folder of another case") << QStringLiteral("c.bmp") << QStringLiteral("IMAGE\\")
                                                     << QVariant(bmp) << pic << false << QByteArray("x") << true << false
                                                     << QStringLiteral("Image/c.bmp") << bmp;
    // Names that climb out of the program folder fail with a message and write nothing, either in
    // site/ or one level up.
    QTest::newRow("file name climbs out") << QStringLiteral("..\\evil.bmp") << QString() << QVariant(bmp) << pic << false
                                          << QByteArray() << false << true << QStringLiteral("evil.bmp") << QByteArray();
    QTest::newRow("sub-folder climbs out") << QStringLiteral("evil.bmp") << QStringLiteral("image\\..\\..\\")
                                           << QVariant(bmp) << pic << false << QByteArray() << false << true
                                           << QStringLiteral("evil.bmp") << QByteArray();
    // The column is looked up ignoring case, so Pic finds PIC; an unknown column fails with a
    // message.
    QTest::newRow("missing column") << QStringLiteral("m.bmp") << QString() << QVariant(bmp) << QStringLiteral("Nope")
                                    << false << QByteArray() << false << true << QStringLiteral("m.bmp") << QByteArray();
}

void tst_PluginHost::downloadPicFile()
{
    QFETCH(QString, fileName);
    QFETCH(QString, subFolder);
    QFETCH(QVariant, blob);
    QFETCH(QString, blobColumn);
    QFETCH(bool, skipIfPresent);
    QFETCH(QByteArray, present);
    QFETCH(bool, expected);
    QFETCH(bool, message);
    QFETCH(QString, target);
    QFETCH(QByteArray, content);

    if (!present.isEmpty()) {
        // With a sub-folder, the prior content only creates the Image folder, through another
        // file.
        const QString existing = subFolder.isEmpty() ? fileName : QStringLiteral("Image/other.txt");
        m_folder->writeFile(Site + existing, present);
    }
    QSqlRecord record;
    QSqlField field(QStringLiteral("PIC"), QMetaType(QMetaType::QByteArray));
    field.setValue(blob);
    record.append(field);

    // The file goes into the program folder, site/, inside the given sub-folder.
    QCOMPARE(DownloadPicFile(fileName, record, blobColumn, subFolder, skipIfPresent), expected);
    if (message) {
        QCOMPARE(m_messages->count(), 1);
        QCOMPARE(m_messages->last().text, QStringLiteral("下载图标文件失败!"));
        QCOMPARE(m_messages->last().caption, QStringLiteral("提示信息"));
    } else {
        QCOMPARE(m_messages->count(), 0);
    }
    if (content.isEmpty()) {
        QVERIFY(!QFileInfo::exists(sitePath(target)));
        // Checking one level up catches a climbing name that wrote outside the program folder.
        QVERIFY(!QFileInfo::exists(m_folder->filePath(target))); // one level up
    } else {
        QCOMPARE(m_folder->readFile(Site + target), content);
    }
}

QTEST_MAIN(tst_PluginHost)
#include "tst_pluginhost.moc"
