/*
 * Shows the published files of PV_FileUpdate in a table beside a box for publishing a file from
 * this computer. Every read and write goes through runSettingsAction with a failure message.
 * reload fills m_files and m_forms, then showFiles and showOwners rebuild the table and the owner
 * list from them. The owner list holds positions in m_forms, so it must be rebuilt whenever
 * m_forms changes. Choosing a table row or a local file fills the name fields and re-ticks the
 * forms whose FormFile already matches the name. publish and deleteFile reload after a successful
 * write, so the table then shows what the database holds.
 */
#include "FilesPage.h"

#include "ModuleFilePublishing.h"
#include "SettingsAction.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Column sizes of the narrowest backend (SQL Server).
constexpr int FileNameLength = 100; // FormFile, which a module file's name becomes
constexpr int FilePathLength = 100;
// Item data role holding a form's position in m_forms, which checkedOwners reads back. The
// position is valid only until m_forms is next replaced.
constexpr int FormRole = Qt::UserRole;

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setAutoDefault(true);
    return result;
}

bool sameName(const QString &a, const QString &b)
{
    return ModuleFilePublishing::storedName(a).compare(ModuleFilePublishing::storedName(b), Qt::CaseInsensitive) == 0;
}

} // namespace

FilesPage::FilesPage(const HostClient &host, const LaunchArgs &args, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_args(args)
    , m_fileTable(new QTableWidget(this))
{
    m_fileTable->setObjectName(QStringLiteral("files"));
    m_fileTable->setColumnCount(5);
    m_fileTable->setHorizontalHeaderLabels({QStringLiteral("文件名"), QStringLiteral("子文件夹"), QStringLiteral("类型"),
                                            QStringLiteral("修改时间"), QStringLiteral("所属模块")});
    m_fileTable->horizontalHeader()->setStretchLastSection(true);
    m_fileTable->verticalHeader()->hide();
    m_fileTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fileTable->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the list for the publishing fields; the arrows move in it.
    m_fileTable->setTabKeyNavigation(false);
    auto *remove = button(QStringLiteral("删除文件"), QStringLiteral("removeFile"), this);

    auto *listBox = new QGroupBox(QStringLiteral("已发布的文件"), this);
    auto *listLayout = new QVBoxLayout(listBox);
    listLayout->addWidget(m_fileTable, 1);
    listLayout->addWidget(remove, 0, Qt::AlignLeft);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(listBox, 3);
    // The file list takes three parts of the width and the publishing box takes two.
    layout->addWidget(createPublishBox(), 2);

    // Only the new current row is passed on. rowChosen ignores any row outside m_files, such as -1
    // when the table has no current cell.
    connect(m_fileTable, &QTableWidget::currentCellChanged, this, [this](int row) { rowChosen(row); });
    connect(remove, &QPushButton::clicked, this, [this] { m_host.guarded([this] { deleteFile(); }); });
    // The page reads the database once when it is built. ModuleSettingsForm reloads it again each
    // time its tab becomes current.
    reload();
}

QWidget *FilesPage::createPublishBox()
{
    auto *box = new QGroupBox(QStringLiteral("发布文件"), this);
    m_localFile = new QLineEdit(box);
    m_localFile->setObjectName(QStringLiteral("localFile"));
    auto *browseButton = button(QStringLiteral("浏览..."), QStringLiteral("browse"), box);
    m_fileName = new QLineEdit(box);
    m_fileName->setObjectName(QStringLiteral("fileName"));
    // The maximum lengths stop typed names from exceeding the column sizes declared above.
    m_fileName->setMaxLength(FileNameLength);
    m_filePath = new QLineEdit(box);
    m_filePath->setObjectName(QStringLiteral("filePath"));
    m_filePath->setMaxLength(FilePathLength);
    m_filePath->setPlaceholderText(QStringLiteral("空 = 程序文件夹，例如 image\\chart"));
    m_fileType = new QComboBox(box);
    m_fileType->setObjectName(QStringLiteral("fileType"));
    // Each item carries the FileType value itself, so publish reads it with currentData and
    // rowChosen finds it with findData.
    m_fileType->addItem(QStringLiteral("模块文件"), ModuleFilePublishing::ModuleType);
    m_fileType->addItem(QStringLiteral("公用文件"), ModuleFilePublishing::CommonType);
    m_fileType->setToolTip(QStringLiteral("模块文件：拥有所属模块的用户登录时收到；公用文件：每个工作站登录时都收到"));
    m_owners = new QListWidget(box);
    m_owners->setObjectName(QStringLiteral("owners"));
    auto *publishButton = button(QStringLiteral("发布"), QStringLiteral("publish"), box);

    auto *local = new QHBoxLayout;
    local->addWidget(m_localFile, 1);
    local->addWidget(browseButton);
    auto *fields = new QFormLayout(box);
    fields->addRow(QStringLiteral("本地文件："), local);
    fields->addRow(QStringLiteral("文件名 FileName："), m_fileName);
    fields->addRow(QStringLiteral("子文件夹 FilePath："), m_filePath);
    fields->addRow(QStringLiteral("类型 FileType："), m_fileType);
    m_owners->setToolTip(QStringLiteral("勾选的模块以此文件为插件文件 FormFile"));
    fields->addRow(QStringLiteral("所属模块："), m_owners);
    auto *hint = new QLabel(QStringLiteral("模块文件发给拥有勾选模块的用户，公用文件发给每个工作站；下次登录时收到。"), box);
    hint->setWordWrap(true);
    fields->addRow(QString(), hint);
    fields->addRow(QString(), publishButton);

    // Every change of the local path, whether typed or set by browse, reaches fileChosen, which
    // may replace the suggested name.
    connect(m_localFile, &QLineEdit::textChanged, this, [this](const QString &path) { fileChosen(path); });
    connect(browseButton, &QPushButton::clicked, this, [this] { browse(); });
    connect(publishButton, &QPushButton::clicked, this, [this] { m_host.guarded([this] { publish(); }); });
    return box;
}

void FilesPage::reload()
{
    QList<PublishedFileRow> files;
    QList<FormRow> forms;
    // Both lists are read into locals and assigned only on success. A failed read keeps the
    // previous lists, and with them the positions stored in the owner list.
    if (!runSettingsAction(m_host, m_args, QStringLiteral("读取已发布的文件失败。"), [&](Database &db) {
            files = ModuleSettingsQueries::publishedFiles(db);
            forms = ModuleSettingsQueries::forms(db);
        }))
        return;
    m_files = files;
    m_forms = forms;
    showFiles();
    showOwners();
}

void FilesPage::showFiles()
{
    // Blocks currentCellChanged while the rows are cleared and refilled. Without it, rowChosen
    // would fire and overwrite the publishing fields with whichever row became current.
    const QSignalBlocker blocker(m_fileTable);
    m_fileTable->setRowCount(0);
    for (const PublishedFileRow &file : std::as_const(m_files)) {
        QStringList owners;
        for (const FormRow &form : std::as_const(m_forms)) {
            // A form owns the file when its FormFile names it. So a file may list several forms,
            // or none at all, as a common file usually does.
            if (sameName(form.formFile, file.fileName))
                owners.append(QStringLiteral("%1/%2 %3").arg(form.moduleId, form.moduleSubId, form.formName));
        }
        const int row = m_fileTable->rowCount();
        m_fileTable->insertRow(row);
        const QStringList cells{file.fileName, file.filePath, file.fileType,
                                file.editDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), owners.join(QStringLiteral("，"))};
        for (int column = 0; column < cells.size(); ++column)
            m_fileTable->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    m_fileTable->resizeColumnsToContents();
}

void FilesPage::showOwners()
{
    m_owners->clear();
    const QString name = m_fileName->text();
    for (qsizetype i = 0; i < m_forms.size(); ++i) {
        const FormRow &form = m_forms.at(i);
        auto *item = new QListWidgetItem(QStringLiteral("%1/%2  %3（%4）").arg(form.moduleId, form.moduleSubId, form.formName, form.formFile),
                                         m_owners);
        // Stores the form's position rather than a copy; checkedOwners passes it to m_forms.at.
        item->setData(FormRole, int(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An empty name ticks nothing. Without this check, every form with an empty FormFile would
        // match an empty name.
        item->setCheckState(!name.trimmed().isEmpty() && sameName(form.formFile, name) ? Qt::Checked : Qt::Unchecked);
    }
}

void FilesPage::fileChosen(const QString &localPath)
{
    // The name follows the chosen file until the administrator types one of his own; a
    // name taken from the list is not his, so a new file never replaces that one by default.
    if (!m_fileName->text().isEmpty() && m_fileName->text() != m_suggestedName)
        return;
    // For example, choosing /build/libchart.so suggests libchart.dll. Remembering the suggestion
    // lets the next chosen file replace it as well.
    m_suggestedName = ModuleFilePublishing::suggestedName(localPath);
    m_fileName->setText(m_suggestedName);
    // Re-ticks the owners for the new name, so forms already using that name appear ticked.
    showOwners();
}

void FilesPage::rowChosen(int row)
{
    if (row < 0 || row >= m_files.size())
        return;
    const PublishedFileRow &file = m_files.at(row);
    m_suggestedName = file.fileName;
    m_fileName->setText(file.fileName);
    m_filePath->setText(file.filePath);
    // Any FileType other than the common value shows as a module file, so an unexpected value in
    // the table still selects an item.
    const int type = m_fileType->findData(file.fileType == ModuleFilePublishing::CommonType ? ModuleFilePublishing::CommonType
                                                                                            : ModuleFilePublishing::ModuleType);
    m_fileType->setCurrentIndex(type);
    showOwners();
}

void FilesPage::browse()
{
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择要发布的文件"), m_localFile->text(),
                                                      QStringLiteral("插件和图片 (*.so *.dll *.bmp *.jpg *.png);;所有文件 (*)"));
    // A cancelled dialog returns an empty path, which leaves the field unchanged.
    if (!path.isEmpty())
        m_localFile->setText(path);
}

QList<FormRow> FilesPage::checkedOwners() const
{
    QList<FormRow> owners;
    for (int row = 0; row < m_owners->count(); ++row) {
        const QListWidgetItem *item = m_owners->item(row);
        if (item->checkState() == Qt::Checked)
            owners.append(m_forms.at(item->data(FormRole).toInt()));
    }
    return owners;
}

void FilesPage::publish()
{
    // The name is normalised first, so the replacement check and the messages both use the form it
    // will be stored under.
    const QString name = ModuleFilePublishing::storedName(m_fileName->text());
    // The check runs against m_files as of the last reload.
    const bool replaces = std::any_of(m_files.cbegin(), m_files.cend(),
                                      [&name](const PublishedFileRow &file) { return sameName(file.fileName, name); });
    // The question is asked only when the names would be accepted. A refused name skips it and
    // goes on to prepare, whose SettingsRefusal then stops the publish.
    if (replaces && ModuleFilePublishing::refusalOf(name, m_filePath->text()).isEmpty()
        && !confirmSettings(m_host, QStringLiteral("文件“%1”已经发布过，要用所选文件替换它吗？").arg(name)))
        return;
    const QString localPath = m_localFile->text();
    const QString filePath = m_filePath->text();
    const QString fileType = m_fileType->currentData().toString();
    const QList<FormRow> owners = checkedOwners();
    if (!runSettingsAction(m_host, m_args, QStringLiteral("发布文件“%1”失败，没有做任何修改。").arg(name), [&](Database &db) {
            ModuleSettingsQueries::publishFile(db, ModuleFilePublishing::prepare(localPath, name, filePath, fileType, owners));
        }))
        return;
    m_host.showMessage(QStringLiteral("文件“%1”已发布，各工作站下次登录时会收到它。").arg(name), QStringLiteral("提示信息"),
                       PV_ICON_INFORMATION);
    // After the reload, showOwners ticks every form whose FormFile now equals the name, including
    // the owners just written.
    reload();
}

void FilesPage::deleteFile()
{
    const int row = m_fileTable->currentRow();
    if (row < 0 || row >= m_files.size())
        return;
    const QString name = m_files.at(row).fileName;
    if (!confirmSettings(m_host, QStringLiteral("确定不再发布文件“%1”吗？已经收到它的工作站保留自己的副本。").arg(name)))
        return;
    // Only the PV_FileUpdate row goes; forms keep their FormFile, so those forms show as owners
    // again if a file of that name is published later.
    if (runSettingsAction(m_host, m_args, QStringLiteral("删除文件“%1”失败，没有做任何修改。").arg(name),
                          [&name](Database &db) { ModuleSettingsQueries::removeFile(db, name); }))
        reload();
}
