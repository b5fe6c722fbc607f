/*
 * Tests MessageBoxes, whose handler can be replaced, together with the error reporting of guarded
 * and GuardedApplication. MessageRecorder takes the handler while it lives: it records every
 * request and answers from its queue, or with its default answer once the queue is empty. main
 * builds a GuardedApplication instead of using a QTest main macro. Exceptions that escape timers,
 * click handlers and a worker thread's event loop therefore reach the error box, which the
 * recorder captures.
 */
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/MessageBoxes.h"

#include "MessageRecorder.h"

#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>

class TestEventGuard : public QObject
{
    Q_OBJECT

private slots:
    void recorderAnswersFromQueue();
    void recorderRestoresPreviousHandler();
    void defaultErrorBox();
    void guardedShowsError_data();
    void guardedShowsError();
    void exceptionInSlotReachesErrorBox();
    void exceptionInClickHandlerReachesErrorBox();
    void workerErrorIsShownByTheUserInterfaceThread();
};

void TestEventGuard::recorderAnswersFromQueue()
{
    // The constructor argument is the default answer. The queued Yes goes to the first box, and
    // the second box gets No.
    MessageRecorder recorder(MessageAnswer::No);
    recorder.enqueue(MessageAnswer::Yes);
    QWidget parent;

    QCOMPARE(MessageBoxes::show(&parent, QStringLiteral("您是否要退出系统？"), QStringLiteral("提示信息!"),
                                MessageIcon::Question, MessageButtons::YesNo),
             MessageAnswer::Yes);
    // With no buttons given, a box has only Ok, as the check on last() confirms.
    QCOMPARE(MessageBoxes::show(nullptr, QStringLiteral("二"), QStringLiteral("警告信息"), MessageIcon::Warning),
             MessageAnswer::No);

    QCOMPARE(recorder.count(), 2);
    const MessageRecorder::Record &first = recorder.records().first();
    QCOMPARE(first.parent.data(), &parent);
    QCOMPARE(first.request.text, QStringLiteral("您是否要退出系统？"));
    QCOMPARE(first.request.caption, QStringLiteral("提示信息!"));
    QCOMPARE(first.request.icon, MessageIcon::Question);
    QCOMPARE(first.request.buttons, MessageButtons::YesNo);
    QCOMPARE(recorder.last().buttons, MessageButtons::Ok);
    QCOMPARE(recorder.last().icon, MessageIcon::Warning);
}

void TestEventGuard::recorderRestoresPreviousHandler()
{
    MessageRecorder outer;
    {
        // The inner recorder takes the inner box. Its destruction gives the handler back to outer,
        // so outer records only the later box.
        MessageRecorder inner;
        MessageBoxes::show(nullptr, QStringLiteral("inner"), QString(), MessageIcon::None);
        QCOMPARE(inner.count(), 1);
    }
    MessageBoxes::show(nullptr, QStringLiteral("outer"), QString(), MessageIcon::None);
    QCOMPARE(outer.texts(), QStringList{QStringLiteral("outer")});
}

void TestEventGuard::defaultErrorBox()
{
    MessageRecorder recorder;
    // With no caption given, an error box takes the application display name.
    QApplication::setApplicationDisplayName(QStringLiteral("Palvenor"));
    MessageBoxes::showError(nullptr, QStringLiteral("数据库错误"));
    QCOMPARE(recorder.count(), 1);
    QCOMPARE(recorder.last().text, QStringLiteral("数据库错误"));
    QCOMPARE(recorder.last().caption, QStringLiteral("Palvenor"));
    QCOMPARE(recorder.last().icon, MessageIcon::Error);
    QCOMPARE(recorder.last().buttons, MessageButtons::Ok);
}

void TestEventGuard::guardedShowsError_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    // kind picks what the lambda throws: AppError shows its own text, a std::exception shows
    // what(), and anything else shows a fixed text.
    QTest::newRow("AppError") << 0 << "无法写入文件 a.ini";
    QTest::newRow("std::exception") << 1 << "bad thing";
    QTest::newRow("anything else") << 2 << "Unknown error";
}

void TestEventGuard::guardedShowsError()
{
    QFETCH(int, kind);
    QFETCH(QString, expected);

    MessageRecorder recorder;
    guarded(nullptr, [&] {
        if (kind == 0)
            throw AppError(QStringLiteral("无法写入文件 a.ini"));
        if (kind == 1)
            throw std::runtime_error("bad thing");
        throw 42;
    });
    QCOMPARE(recorder.texts(), QStringList{expected});
    QCOMPARE(recorder.last().icon, MessageIcon::Error);
}

void TestEventGuard::exceptionInSlotReachesErrorBox()
{
    MessageRecorder recorder;
    // The timer throws from the event loop rather than from this call, so QTRY waits for the box.
    QTimer::singleShot(0, this, [] { throw AppError(QStringLiteral("定时器中的错误")); });
    QTRY_COMPARE(recorder.texts(), QStringList{QStringLiteral("定时器中的错误")});
}

void TestEventGuard::exceptionInClickHandlerReachesErrorBox()
{
    MessageRecorder recorder;
    QPushButton button(QStringLiteral("登录"));
    connect(&button, &QPushButton::clicked, this, [] { throw std::runtime_error("click failed"); });
    button.show();
    // mouseClick delivers the click at once, so the box is already recorded on the next line
    // without waiting.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(recorder.texts(), QStringList{QStringLiteral("click failed")});
    // The application goes on: a second click is handled alike.
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(recorder.count(), 2);
}

// An error that escapes a handler on a worker's event loop: a worker never opens a window,
// the user-interface thread shows the box.
void TestEventGuard::workerErrorIsShownByTheUserInterfaceThread()
{
    // The previous handler is saved and set back at the end, since this test installs its own
    // handler in place of a recorder.
    const MessageBoxes::Handler previous = MessageBoxes::handler();
    // Atomic, because the handler might run on the worker thread while this thread polls the
    // value.
    std::atomic<QThread *> shownOn = nullptr;
    MessageBoxes::setHandler([&shownOn](QWidget *, const MessageRequest &request) {
        if (request.text == QStringLiteral("工作线程中的错误"))
            shownOn = QThread::currentThread();
        return MessageAnswer::Ok;
    });
    QThread worker;
    QObject onWorker;
    onWorker.moveToThread(&worker);
    worker.start();
    // Queued, so the lambda runs on the worker's event loop and throws there.
    QMetaObject::invokeMethod(
        &onWorker, [] { throw AppError(QStringLiteral("工作线程中的错误")); }, Qt::QueuedConnection);
    QTRY_VERIFY(shownOn.load() != nullptr);
    // The box must be shown on the thread running the test, not on the worker.
    QCOMPARE(shownOn.load(), QThread::currentThread());
    // The worker is stopped and joined before the handler is set back, so no late call reaches a
    // handler that captures shownOn.
    worker.quit();
    worker.wait();
    MessageBoxes::setHandler(previous);
}

int main(int argc, char **argv)
{
    // The guarded application has to exist before the tests run, since the slot, click and worker
    // tests rely on its handling of escaping exceptions.
    GuardedApplication app(argc, argv);
    TestEventGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_eventguard.moc"
