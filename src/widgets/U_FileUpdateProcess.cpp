/*
 * Runs the two update phases of the progress dialog from a single timer tick and blocks closing
 * while they run. Timer1Timer sets m_running, runs the module phase and then the common phase, and
 * then either accepts or shows the give-up button; reject and closeEvent check m_running. A failed
 * file is recorded in m_failedFiles and the loop moves on to the next file. A failed query ends
 * its phase and is recorded in m_failedPhases.
 */
#include "U_FileUpdateProcess.h"

#include "app/ModuleFileUpdater.h"
#include "data/ModuleFileQueries.h"
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "ui_U_FileUpdateProcess.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSqlQuery>
#include <QStringList>

#include <exception>

namespace {

constexpr int startDelayMs = 1000;
constexpr int statusPanelWidth = 200;
const QString informationCaption = QStringLiteral("提示信息");

// Drains the query it is given and trims each first-column value; an empty result gives an empty
// list.
QStringList firstColumn(QSqlQuery query)
{
    QStringList values;
    while (query.next())
        values << query.value(0).toString().trimmed();
    return values;
}

} // namespace

TfrmFileUpdateProcess::TfrmFileUpdateProcess(Database &db, const QString &userId, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_ui(std::make_unique<Ui::TfrmFileUpdateProcess>())
    , m_db(db)
    , m_userId(userId)
    , m_updater(std::make_unique<ModuleFileUpdater>(db))
    , m_statusPanel(new QLabel(QStringLiteral("正在检查是否有文件需要更新..."), this))
{
    m_ui->setupUi(this);
    // Keeps the size set in the form, then centres the dialog on the primary screen when there is
    // one.
    setFixedSize(size());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    m_statusPanel->setObjectName(QStringLiteral("statusPanel"));
    m_statusPanel->setFixedWidth(statusPanelWidth);
    m_ui->StatusBar1->addWidget(m_statusPanel);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->giveUpButton, &QPushButton::clicked, this, &QDialog::reject);

    Timer1.setInterval(startDelayMs);
    connect(&Timer1, &QTimer::timeout, this, [this] { guarded(this, [this] { Timer1Timer(); }); });
    Timer1.start();
}

TfrmFileUpdateProcess::~TfrmFileUpdateProcess() = default;

bool TfrmFileUpdateProcess::UpdateFile(const QString &fileName)
{
    try {
        return m_updater->updateFile(fileName);
    } catch (const std::exception &) {
        const QString reason = errorText(std::current_exception());
        qCWarning(lcLogin).noquote() << "The module file" << fileName << "cannot be updated:" << reason;
        // Recorded before the box is shown; returning false lets the caller's loop continue with
        // the next file.
        m_failedFiles.append({fileName, reason});
        MessageBoxes::show(this, QStringLiteral("读取文件") + fileName + QStringLiteral("失败!"), informationCaption,
                           MessageIcon::Information);
        return false;
    }
}

bool TfrmFileUpdateProcess::UpdateModuleFiles()
{
    // Stopped before any work because the loops call processEvents, and a running timer would
    // start Timer1Timer again inside them.
    Timer1.stop();
    try {
        const QStringList files = firstColumn(
            ModuleFileQueries::moduleFilesOfUser(m_db, m_userId.trimmed()));
        for (int i = 0; i < files.size(); ++i) {
            // The position is 1-based so the percentage reaches 100 on the last file.
            showFileProgress(i + 1, int(files.size()), files.at(i));
            UpdateFile(files.at(i));
        }
        m_statusPanel->setText(QStringLiteral("文件更新完毕!"));
        // setResult does not close the dialog; Timer1Timer accepts after phase 2.
        setResult(Accepted);
        return true;
    } catch (const std::exception &) {
        qCWarning(lcLogin).noquote() << "The module files cannot be updated:" << errorText(std::current_exception());
        reportFailedPhase(QStringLiteral("自动更新文件时发生错误!"));
        return false;
    }
}

bool TfrmFileUpdateProcess::UpdateCommonFiles()
{
    try {
        const QStringList files = firstColumn(ModuleFileQueries::commonFiles(m_db));
        for (int i = 0; i < files.size(); ++i) {
            showFileProgress(i + 1, int(files.size()), files.at(i));
            // Blank names still advance the progress bar but are not passed to UpdateFile.
            if (!files.at(i).isEmpty())
                UpdateFile(files.at(i));
        }
        return true;
    } catch (const std::exception &) {
        qCWarning(lcLogin).noquote() << "The common files cannot be updated:" << errorText(std::current_exception());
        reportFailedPhase(QStringLiteral("更新公用文件时发生错误!"));
        return false;
    }
}

const QList<WrittenModuleFile> &TfrmFileUpdateProcess::writtenFiles() const
{
    return m_updater->written();
}

void TfrmFileUpdateProcess::reject()
{
    // Escape and the give-up button both arrive here; while the phases run they do nothing.
    if (!m_running)
        QDialog::reject();
}

void TfrmFileUpdateProcess::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void TfrmFileUpdateProcess::Timer1Timer()
{
    m_running = true;
    const bool moduleFilesDone = UpdateModuleFiles();
    // Runs even after phase 1 failed; its result is only kept through m_failedPhases.
    UpdateCommonFiles();
    m_running = false;
    // Only phase 1 decides the outcome, so an error in phase 2 still ends in accept.
    if (moduleFilesDone)
        accept();
    else
        allowLeaving();
}

void TfrmFileUpdateProcess::showFileProgress(int index, int count, const QString &fileName)
{
    // The window stays responsive only through the events handled between two files.
    QCoreApplication::processEvents();
    // For example, file 3 of 12 gives qRound(25.0) = 25. Only the loops call this, so count is at
    // least 1.
    m_ui->ProgressBar1->setValue(qRound(100.0 / count * index));
    m_statusPanel->setText(QStringLiteral("正在更新文件：") + fileName);
}

void TfrmFileUpdateProcess::allowLeaving()
{
    m_ui->giveUpButton->show();
    m_ui->giveUpButton->setFocus();
}

void TfrmFileUpdateProcess::reportFailedPhase(const QString &message)
{
    m_failedPhases.append(message);
    MessageBoxes::show(this, message, informationCaption, MessageIcon::Information);
}
