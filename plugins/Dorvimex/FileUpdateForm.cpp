/*
 * Runs the workstation's module-file update on demand and shows what it wrote. The constructor
 * builds the view: the program folder, a tree of result rows, a summary, a restart notice hidden
 * until needed, and two buttons. showEvent queues the first runUpdate, and "重新更新" calls it again,
 * both through m_host.guarded. runUpdate clears the view, opens a plug-in connection and runs the
 * TfrmFileUpdateProcess dialog modally. showOutcome then turns that dialog's written and failed
 * files into rows and a summary, and shows the restart notice when a written path is one of
 * MainProgramFiles::paths().
 */
#include "FileUpdateForm.h"

#include "HostMessageBoxes.h"
#include "MainProgramFiles.h"
#include "PluginConnection.h"
#include "PluginFolder.h"
#include "data/Database.h"
#include "widgets/U_FileUpdateProcess.h"
#include "platform/AppError.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

const QString PluginName = QStringLiteral("Dorvimex");
// The distribution compares edit times by the minute.
const QString DateFormat = QStringLiteral("yyyy-MM-dd hh:mm");
const QString RestartText = QStringLiteral("主程序已更新，请退出系统后重新启动，新版本在重新启动后生效。");

QPushButton *button(const QString &text, const QString &objectName, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(objectName);
    // Enter presses the focused button, as in the shell's dialogs.
    result->setAutoDefault(true);
    return result;
}

// Builds the summary from the counts. For example, 3 written, 1 failed and no failed phases gives
// "已更新 3 个文件。 1 个文件没有更新，原因见列表。". All zero with no phases gives the up-to-date sentence instead.
// Each failed-phase text is appended as it stands.
QString summaryOf(qsizetype written, qsizetype failed, const QStringList &failedPhases)
{
    if (written == 0 && failed == 0 && failedPhases.isEmpty())
        return QStringLiteral("没有需要更新的文件，本机的文件都是最新的。");
    QStringList parts;
    if (written > 0)
        parts << QStringLiteral("已更新 %1 个文件。").arg(written);
    if (failed > 0)
        parts << QStringLiteral("%1 个文件没有更新，原因见列表。").arg(failed);
    for (const QString &phase : failedPhases)
        parts << phase;
    return parts.join(QLatin1Char(' '));
}

} // namespace

FileUpdateForm::FileUpdateForm(const HostClient &host, const LaunchArgs &args, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_args(args)
    , m_programFolder(new QLabel(this))
    , m_files(new QTreeWidget(this))
    , m_summary(new QLabel(this))
    , m_restartNotice(new QLabel(RestartText, this))
    , m_runAgain(button(QStringLiteral("重新更新"), QStringLiteral("runAgain"), this))
    , m_close(button(QStringLiteral("关闭"), QStringLiteral("closeButton"), this))
{
    m_programFolder->setObjectName(QStringLiteral("programFolder"));
    m_programFolder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_files->setObjectName(QStringLiteral("files"));
    m_files->setHeaderLabels({QStringLiteral("文件"), QStringLiteral("子文件夹"), QStringLiteral("日期"), QStringLiteral("结果")});
    m_files->setRootIsDecorated(false);
    m_files->setAlternatingRowColors(true);
    m_files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_files->header()->setStretchLastSection(true);
    m_summary->setObjectName(QStringLiteral("summary"));
    m_summary->setWordWrap(true);
    m_restartNotice->setObjectName(QStringLiteral("restartNotice"));
    m_restartNotice->setWordWrap(true);
    m_restartNotice->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    // Stays hidden until showOutcome finds that a written file belongs to the main program; each
    // run hides it again first.
    m_restartNotice->hide();

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_runAgain);
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_programFolder);
    layout->addWidget(new QLabel(QStringLiteral("更新的文件："), this));
    layout->addWidget(m_files, 1);
    layout->addWidget(m_summary);
    layout->addWidget(m_restartNotice);
    layout->addLayout(buttons);
    setTabOrder(m_files, m_runAgain);
    setTabOrder(m_runAgain, m_close);
    resize(600, 380);

    // A rerun goes through m_host.guarded, the same path the first run takes from showEvent.
    connect(m_runAgain, &QPushButton::clicked, this, [this] { m_host.guarded([this] { runUpdate(); }); });
    connect(m_close, &QPushButton::clicked, this, &QWidget::close);
    // WidgetWithChildrenShortcut makes Escape close the form while focus is anywhere inside it.
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
}

void FileUpdateForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show starts an update; later show events, for example after the form is
    // hidden and shown again, leave the results as they are.
    if (m_started)
        return;
    m_started = true;
    // Once the form is on the screen, so that the progress dialog opens over it.
    QTimer::singleShot(0, this, [this] { m_host.guarded([this] { runUpdate(); }); });
}

void FileUpdateForm::runUpdate()
{
    m_files->clear();
    m_restartNotice->hide();
    // Disabled so the update cannot be started again while one is running; the scope guard below
    // turns it back on however the run ends.
    m_runAgain->setEnabled(false);
    m_summary->setText(QStringLiteral("正在更新文件..."));
    // finished is set only after showOutcome returns. If anything throws before that, such as the
    // rethrown connection failure, the guard runs during unwinding and writes the "not completed"
    // text instead.
    bool finished = false;
    const auto leave = qScopeGuard([this, &finished] {
        if (!finished)
            m_summary->setText(QStringLiteral("文件更新没有完成。"));
        m_runAgain->setEnabled(true);
        m_runAgain->setFocus();
    });

    usePluginLibraryFolder();
    m_programFolder->setText(QStringLiteral("程序目录：") + ProgramFolder::path());
    const HostMessageBoxes boxes(m_host);
    std::unique_ptr<Database> db;
    try {
        db = openPluginConnection(PluginName, m_args.connectionString);
    } catch (const std::exception &) {
        qCWarning(lcLogin).noquote() << "The on-demand file update cannot connect:" << errorText(std::current_exception());
        throw;
    }
    TfrmFileUpdateProcess update(*db, m_args.userId, this);
    // exec is modal, so showOutcome reads the dialog's lists only after the update dialog has
    // closed.
    update.exec();
    showOutcome(update);
    finished = true;
}

void FileUpdateForm::showOutcome(const TfrmFileUpdateProcess &update)
{
    const QStringList mainProgram = MainProgramFiles::paths();
    bool restart = false;
    for (const WrittenModuleFile &file : update.writtenFiles()) {
        addRow({file.fileName, file.filePath, file.editDate.toString(DateFormat), QStringLiteral("已更新")});
        // This is an exact string match against the resolved program-folder paths, so a written
        // file only counts when its path is spelled the same way. One match is enough to require a
        // restart.
        restart = restart || mainProgram.contains(file.path);
    }
    for (const FailedModuleFile &file : update.failedFiles())
        addRow({file.fileName, QString(), QString(), QStringLiteral("写入失败：") + file.reason});
    m_summary->setText(summaryOf(update.writtenFiles().size(), update.failedFiles().size(), update.failedPhases()));
    if (restart) {
        m_restartNotice->show();
        // The message box is shown on top of the red notice, so the user sees the restart request
        // even if the form is scrolled or small.
        m_host.showMessage(RestartText, QStringLiteral("提示信息"), PV_ICON_INFORMATION);
    }
}

void FileUpdateForm::addRow(const QStringList &texts)
{
    auto *item = new QTreeWidgetItem(m_files, texts);
    // The last column holds the result, and a long failure reason is cut by the column width. The
    // tooltip shows the whole text.
    item->setToolTip(texts.size() - 1, texts.constLast());
}
