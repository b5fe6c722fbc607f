/*
 * A dialog that creates or edits one flow group: its name, display order, system, visibility, and
 * two pictures, a default one and a selected one. When it is shown with a group id, it reads that
 * group's row and fills the fields. Each stored picture is written out as a file before it is
 * previewed. Pictures chosen through the chooser are read into memory and previewed, and their
 * bytes are kept for saving. Saving runs in one transaction that updates an existing group, or
 * inserts a new one under a number from GetMaxBH. The button and click handlers are wrapped in
 * guarded.
 */
#include "U_FlowGroupInput.h"

#include "FlowGroupQueries.h"

#include "data/Database.h"
#include "data/Transaction.h"
#include "widgets/GetMaxBH.h"
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "shell/ModuleLauncher.h"
#include "widgets/PicFile.h"
#include "data/RowReader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString Caption = QStringLiteral("提示信息");
const QString FlowPictureFolder = QStringLiteral("image\\flow\\");
const QString AllSystems = QStringLiteral("全部");

// The default chooser. An empty result means the dialog was cancelled or returned no file, and
// choosePicture then changes nothing.
QString chooseBitmapFile(QWidget *parent)
{
    QFileDialog dialog(parent);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("bmp图片文件(*.bmp)"));
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setDirectory(QStringLiteral("."));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The AppError thrown here is caught by LoadGroup's catch when a stored picture is shown; from
// choosePicture it leaves through guarded.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    return file.readAll();
}

// The order as typed: a whole number, 0 for anything else.
int orderFromText(const QString &text)
{
    bool ok = false;
    // Trimming lets " 12 " give 12, while "1.5", "" or "12a" fail the conversion and give 0.
    const int order = text.trimmed().toInt(&ok);
    return ok ? order : 0;
}

} // namespace

// The chooser starts as chooseBitmapFile; setPictureChooser can replace it before the dialog is
// used.
TfrmFlowGroupInput::TfrmFlowGroupInput(ModuleLauncher &launcher, QWidget *parent)
    : QDialog(parent)
    , m_launcher(launcher)
    , m_chooser(chooseBitmapFile)
{
    setWindowTitle(QStringLiteral("流程组定义"));
    buildLayout();
    // Save and both browse buttons go through guarded; close only rejects the dialog.
    connect(m_save, &QPushButton::clicked, this, [this] { guarded(this, [this] { btnNewSysClick(); }); });
    connect(m_close, &QPushButton::clicked, this, [this] { TCloseClick(); });
    connect(m_normal.browse, &QPushButton::clicked, this, [this] { guarded(this, [this] { normalPicNameClick(); }); });
    connect(m_hot.browse, &QPushButton::clicked, this, [this] { guarded(this, [this] { hotPicNameClick(); }); });
}

TfrmFlowGroupInput::~TfrmFlowGroupInput() = default;

void TfrmFlowGroupInput::buildLayout()
{
    m_caption = new QLineEdit(this);
    m_caption->setObjectName(QStringLiteral("flowCaption"));
    m_caption->setAccessibleName(QStringLiteral("流程组名称"));
    m_orderIdx = new QLineEdit(this);
    m_orderIdx->setObjectName(QStringLiteral("OrderIdx"));
    m_orderIdx->setAccessibleName(QStringLiteral("显示序号"));
    m_system = new QComboBox(this);
    m_system->setObjectName(QStringLiteral("System"));
    // The combo defaults to AllSystems. LoadGroup's setCurrentText leaves the selection unchanged
    // when the stored system matches neither item.
    m_system->addItems({QStringLiteral("纺织外贸"), AllSystems});
    m_system->setCurrentText(AllSystems);
    m_visible = new QCheckBox(QStringLiteral("是否显示"), this);
    m_visible->setObjectName(QStringLiteral("IsVisible"));

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("流程组名称"), this), 0, 0);
    fields->addWidget(m_caption, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("显示序号"), this), 1, 0);
    fields->addWidget(m_orderIdx, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("系统类型"), this), 2, 0);
    fields->addWidget(m_system, 2, 1, 1, 2);
    fields->addWidget(m_visible, 3, 1, 1, 2);

    auto *previews = new QHBoxLayout;
    // Both pictures get the same set of widgets, differing only in object names and labels. The
    // normal picture takes grid row 4 and the hot picture row 5, with previews side by side below.
    const std::pair<Picture *, const char *> pictures[] = {{&m_normal, "normal"}, {&m_hot, "hot"}};
    int row = 4;
    for (const auto &[picture, name] : pictures) {
        const bool normal = picture == &m_normal;
        picture->name = new QLineEdit(this);
        picture->name->setObjectName(QLatin1String(name) + QStringLiteral("PicName"));
        picture->name->setReadOnly(true);
        // The browse button takes the keyboard; a click on the field chooses as well.
        picture->name->setFocusPolicy(Qt::NoFocus);
        // The dialog's eventFilter receives the field's mouse releases, so a left click opens the
        // chooser just as the browse button does.
        picture->name->installEventFilter(this);
        picture->browse = new QPushButton(QStringLiteral("..."), this);
        picture->browse->setObjectName(QLatin1String(name) + QStringLiteral("PicBrowse"));
        picture->preview = new QLabel(this);
        picture->preview->setObjectName(normal ? QStringLiteral("Image1") : QStringLiteral("Image2"));
        picture->preview->setAlignment(Qt::AlignCenter);
        picture->preview->setFixedSize(120, 90);
        picture->preview->setFrameShape(QFrame::StyledPanel);
        fields->addWidget(new QLabel(normal ? QStringLiteral("默认显示图片") : QStringLiteral("选中显示图片"), this), row, 0);
        fields->addWidget(picture->name, row, 1);
        fields->addWidget(picture->browse, row, 2);
        previews->addWidget(picture->preview);
        ++row;
    }

    m_save = new QPushButton(QStringLiteral("保存"), this);
    m_save->setObjectName(QStringLiteral("btnNewSys"));
    m_save->setDefault(true);
    m_close = new QPushButton(QStringLiteral("关闭"), this);
    m_close->setObjectName(QStringLiteral("TClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(m_close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(previews);
    layout->addLayout(buttons);

    // The read-only name fields have no focus, so the tab order runs through the browse buttons
    // only.
    setTabOrder(m_caption, m_orderIdx);
    setTabOrder(m_orderIdx, m_system);
    setTabOrder(m_system, m_visible);
    setTabOrder(m_visible, m_normal.browse);
    setTabOrder(m_normal.browse, m_hot.browse);
    setTabOrder(m_hot.browse, m_save);
    setTabOrder(m_save, m_close);
    m_caption->setFocus();
}

void TfrmFlowGroupInput::setPictureChooser(PictureChooser chooser)
{
    m_chooser = std::move(chooser);
}

void TfrmFlowGroupInput::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only shows caused by the program reload the group; a show that comes from the window system,
    // such as restoring a minimized window, is skipped.
    if (!event->spontaneous())
        guarded(this, [this] { FormShow(); });
}

bool TfrmFlowGroupInput::eventFilter(QObject *watched, QEvent *event)
{
    // Only a left-button release triggers the chooser. Every event is still passed on to
    // QDialog::eventFilter, so the field handles it as usual.
    if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == m_normal.name)
            guarded(this, [this] { normalPicNameClick(); });
        else if (watched == m_hot.name)
            guarded(this, [this] { hotPicNameClick(); });
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmFlowGroupInput::FormShow()
{
    // A blank fGroupId means a new group, and the fields keep the defaults set up by buildLayout.
    if (!fGroupId.trimmed().isEmpty())
        LoadGroup();
}

void TfrmFlowGroupInput::LoadGroup()
{
    try {
        const std::optional<QSqlRecord> record = FlowGroupQueries::group(m_launcher.database(), fGroupId.trimmed());
        // When no row is found, the fields stay as they were and no message is shown.
        if (!record)
            return;
        const RowReader row(*record);
        m_caption->setText(row.text(QStringLiteral("flowCaption")).trimmed());
        m_orderIdx->setText(row.text(QStringLiteral("OrderIdx")).trimmed());
        m_system->setCurrentText(row.text(QStringLiteral("System")).trimmed());
        m_normal.name->setText(row.text(QStringLiteral("normalPicName")).trimmed());
        m_hot.name->setText(row.text(QStringLiteral("hotPicName")).trimmed());
        // Visible is stored as a number, and any non-zero value checks the box.
        m_visible->setChecked(row.value(QStringLiteral("Visible")).toInt() != 0);
        loadStoredPicture(m_normal, m_normal.name->text(), row, QStringLiteral("normalPic"));
        loadStoredPicture(m_hot, m_hot.name->text(), row, QStringLiteral("hotPic"));
    } catch (const std::exception &) {
        qCWarning(lcDesks).noquote() << "The flow group" << fGroupId.trimmed()
                                     << "cannot be shown:" << errorText(std::current_exception());
        MessageBoxes::show(this, QStringLiteral("初始化发生错误!"), Caption, MessageIcon::Information);
    }
}

// The picture travels with the database: written out under image\flow\ when this
// workstation has no file of that name yet, then shown from the file.
void TfrmFlowGroupInput::loadStoredPicture(Picture &picture, const QString &name, const RowReader &row, const QString &column)
{
    if (name.isEmpty())
        return;
    // For example, the name "a.bmp" becomes "image\flow\a.bmp", relative to the folder that
    // ProgramFolder::resolve uses.
    const QString fileName = FlowPictureFolder + name;
    // When no file is made available, the preview and the kept bytes stay untouched; writeGroup
    // then leaves the stored picture column as it is.
    if (!DownloadPicFile(fileName, row, column, QString(), true, this))
        return;
    const QString path = ProgramFolder::resolve(fileName);
    showPicture(picture, readFile(path), path);
}

void TfrmFlowGroupInput::showPicture(Picture &picture, const QByteArray &bytes, const QString &source)
{
    QPixmap pixmap;
    // The throw happens before the preview or bytes change, so a failed load never leaves a
    // preview that differs from the bytes that will be saved.
    if (!pixmap.loadFromData(bytes))
        throw AppError(QStringLiteral("%1 is not a picture").arg(source));
    picture.preview->setPixmap(pixmap);
    // These bytes are what writeGroup puts in the picture column.
    picture.bytes = bytes;
}

void TfrmFlowGroupInput::normalPicNameClick()
{
    choosePicture(m_normal);
}

void TfrmFlowGroupInput::hotPicNameClick()
{
    choosePicture(m_hot);
}

// The file is not copied anywhere: its bytes reach the other workstations through the
// database. A file that is no picture leaves the field and preview as they were.
void TfrmFlowGroupInput::choosePicture(Picture &picture)
{
    const QString path = m_chooser(this);
    if (path.isEmpty())
        return;
    showPicture(picture, readFile(path), path);
    picture.name->setText(QFileInfo(path).fileName());
}

void TfrmFlowGroupInput::btnNewSysClick()
{
    if (m_caption->text().isEmpty()) {
        MessageBoxes::show(this, QStringLiteral("请输入流程组名称!"), QStringLiteral("错误"), MessageIcon::Error);
        return;
    }
    // A failed save keeps the dialog open with everything the user entered.
    if (SaveGroup())
        accept();
}

void TfrmFlowGroupInput::TCloseClick()
{
    reject();
}

bool TfrmFlowGroupInput::SaveGroup()
{
    try {
        // writeGroup returns false only when GetMaxBH supplies no number for a new group; any
        // other failure arrives as an exception.
        if (writeGroup())
            return true;
        MessageBoxes::show(this, QStringLiteral("获取编号发生错误!"), Caption, MessageIcon::Information);
    } catch (const std::exception &) {
        qCWarning(lcDesks).noquote() << "The flow group" << fGroupId.trimmed()
                                     << "cannot be saved:" << errorText(std::current_exception());
        MessageBoxes::show(this, QStringLiteral("保存发生错误!"), Caption, MessageIcon::Information);
    }
    return false;
}

// The transaction ends here, so that the messages of SaveGroup come after the rollback.
bool TfrmFlowGroupInput::writeGroup()
{
    Database &db = m_launcher.database();
    Transaction transaction(db);
    FlowGroupRow row;
    row.groupId = fGroupId.trimmed();
    // Existence is checked inside the transaction and decides between update and insert below. For
    // a new group, GetMaxBH writes the new number into row.groupId.
    const bool exists = FlowGroupQueries::group(db, row.groupId).has_value();
    if (!exists && !GetMaxBH(db, row.groupId, QStringLiteral("SY_flowGroup"), QStringLiteral("fg"), QString(), 3, this))
        return false;
    row.caption = m_caption->text().trimmed();
    row.system = m_system->currentText().trimmed();
    // A display order that is not a whole number is saved as 0 rather than rejected.
    row.orderIdx = orderFromText(m_orderIdx->text());
    row.normalPicName = m_normal.name->text().trimmed();
    row.hotPicName = m_hot.name->text().trimmed();
    row.visible = m_visible->isChecked();
    // A picture column changes only with a picture to put in it: a group whose stored
    // picture is missing keeps its name and saves without choosing the picture again.
    if (!row.normalPicName.isEmpty() && !m_normal.bytes.isEmpty())
        row.normalPic = m_normal.bytes;
    if (!row.hotPicName.isEmpty() && !m_hot.bytes.isEmpty())
        row.hotPic = m_hot.bytes;
    if (exists)
        FlowGroupQueries::update(db, row);
    else
        FlowGroupQueries::insert(db, row);
    // Commit is reached only after the insert or update returns. An early return or an exception
    // leaves the transaction without a commit.
    transaction.commit();
    return true;
}
