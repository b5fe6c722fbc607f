/*
 * Edits the module catalogue. On the left are two reorderable lists, the systems and then the
 * chosen system's forms; on the right is a scrollable form editor, and the system editor sits
 * beside the system list. Selection drives editing: choosing a system fills its editor and reloads
 * the form list, and choosing a form fills the form editor. Every database step goes through run.
 * After a successful save, delete or reorder, showSystems or showForms rereads the data, rebuilds
 * the list with signals blocked, then selects the requested key. m_newSystem and m_newForm decide
 * whether the next save adds a row or changes one.
 */
#include "CataloguePage.h"

#include "ModuleFilePublishing.h"
#include "SettingsAction.h"
#include "data/ClientName.h"
#include "data/Database.h"
#include "data/WarningCountWorker.h"
#include "data/WarningStatement.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Column sizes of the narrowest backend (SQL Server).
constexpr int IdLength = 10;
constexpr int NameLength = 50;
constexpr int FileLength = 100;
constexpr int ParaLength = 200;
// Each list item carries its row's key under this role. Selection, deletion and ordering read the
// key from here, never from the displayed "key  name" text.
constexpr int IdRole = Qt::UserRole;

QPushButton *button(const QString &text, const QString &name, QWidget *parent)
{
    auto *result = new QPushButton(text, parent);
    result->setObjectName(name);
    result->setAutoDefault(true); // Enter presses the focused button
    return result;
}

QLineEdit *lineEdit(const QString &name, int maxLength, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

QSpinBox *spinBox(const QString &name, QWidget *parent)
{
    auto *spin = new QSpinBox(parent);
    spin->setObjectName(name);
    // Idx, FormID and FormType all share this range.
    spin->setRange(0, 999999);
    return spin;
}

QListWidget *orderedList(const QString &name, QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(name);
    // InternalMove allows drags only within the list. A drop emits the model's rowsMoved, which
    // the columns connect to the order saves.
    list->setDragDropMode(QAbstractItemView::InternalMove);
    list->setDefaultDropAction(Qt::MoveAction);
    return list;
}

// Selects the row whose key equals id. If no row matches (an empty id, or a row that has just been
// deleted), it falls back to the first row; an empty list is left with nothing selected. The lists
// are rebuilt with signals blocked, so this setCurrentRow is what emits currentRowChanged and
// fills the editor.
void selectItem(QListWidget *list, const QString &id)
{
    for (int row = 0; row < list->count(); ++row) {
        if (list->item(row)->data(IdRole).toString() == id) {
            list->setCurrentRow(row);
            return;
        }
    }
    if (list->count() > 0)
        list->setCurrentRow(0);
}

// Returns the keys from top to bottom; this is the order the order-saving queries receive.
QStringList idsInOrder(const QListWidget *list)
{
    QStringList ids;
    for (int row = 0; row < list->count(); ++row)
        ids.append(list->item(row)->data(IdRole).toString());
    return ids;
}

} // namespace

CataloguePage::CataloguePage(const HostClient &host, const LaunchArgs &args, QWidget *parent)
    : QWidget(parent)
    , m_host(host)
    , m_args(args)
{
    // Systems above their forms on the left, the form's columns on the right.
    auto *lists = new QVBoxLayout;
    lists->addWidget(createSystemColumn(), 1);
    lists->addWidget(createFormColumn(), 1);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(createFormEditor());
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(lists, 2);
    layout->addWidget(scroll, 3);
    // No system is selected yet, so currentSystemId is empty and showSystems falls back to the
    // first system.
    reload();
}

QWidget *CataloguePage::createSystemColumn()
{
    auto *box = new QGroupBox(QStringLiteral("系统"), this);
    m_systemList = orderedList(QStringLiteral("systems"), box);
    auto *add = button(QStringLiteral("新增系统"), QStringLiteral("addSystem"), box);
    auto *remove = button(QStringLiteral("删除系统"), QStringLiteral("removeSystem"), box);
    auto *up = button(QStringLiteral("上移"), QStringLiteral("systemUp"), box);
    auto *down = button(QStringLiteral("下移"), QStringLiteral("systemDown"), box);
    m_systemId = lineEdit(QStringLiteral("systemId"), IdLength, box);
    m_systemName = lineEdit(QStringLiteral("systemName"), NameLength, box);
    m_systemIdx = spinBox(QStringLiteral("systemIdx"), box);
    auto *save = button(QStringLiteral("保存系统"), QStringLiteral("saveSystem"), box);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, remove, up, down})
        buttons->addWidget(b);
    auto *fields = new QFormLayout;
    fields->addRow(QStringLiteral("系统编号 ModuleID："), m_systemId);
    fields->addRow(QStringLiteral("系统名称 ModuleName："), m_systemName);
    fields->addRow(QStringLiteral("顺序号 Idx："), m_systemIdx);
    fields->addRow(QString(), save);
    auto *listSide = new QVBoxLayout;
    listSide->addWidget(m_systemList, 1);
    listSide->addLayout(buttons);
    auto *layout = new QHBoxLayout(box);
    layout->addLayout(listSide, 3);
    layout->addLayout(fields, 2);

    // Choosing a system fills its editor in change mode and rereads its forms with no key to keep,
    // so the first form gets selected. The call is guarded because showForms reads the database.
    connect(m_systemList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_systems.size())
            m_host.guarded([this, row] {
                editSystem(m_systems.at(row), false);
                showForms({});
            });
    });
    // Queued: the list is read again after the drop has finished with its items.
    connect(m_systemList->model(), &QAbstractItemModel::rowsMoved, this,
            [this] { m_host.guarded([this] { saveSystemOrder(); }); }, Qt::QueuedConnection);
    // newSystem and the move buttons only touch widgets, although moveCurrent guards its own save.
    connect(add, &QPushButton::clicked, this, [this] { newSystem(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_host.guarded([this] { deleteSystem(); }); });
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(m_systemList, -1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(m_systemList, 1); });
    connect(save, &QPushButton::clicked, this, [this] { m_host.guarded([this] { saveSystem(); }); });
    return box;
}

QWidget *CataloguePage::createFormColumn()
{
    auto *box = new QGroupBox(QStringLiteral("模块"), this);
    m_formList = orderedList(QStringLiteral("forms"), box);
    auto *add = button(QStringLiteral("新增模块"), QStringLiteral("addForm"), box);
    auto *remove = button(QStringLiteral("删除模块"), QStringLiteral("removeForm"), box);
    auto *up = button(QStringLiteral("上移"), QStringLiteral("formUp"), box);
    auto *down = button(QStringLiteral("下移"), QStringLiteral("formDown"), box);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {add, remove, up, down})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(m_formList, 1);
    layout->addLayout(buttons);

    // Choosing a form reads nothing from the database, so it needs no guard.
    connect(m_formList, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row < m_forms.size())
            editForm(m_forms.at(row), false);
    });
    connect(m_formList->model(), &QAbstractItemModel::rowsMoved, this,
            [this] { m_host.guarded([this] { saveFormOrder(); }); }, Qt::QueuedConnection);
    connect(add, &QPushButton::clicked, this, [this] { newForm(); });
    connect(remove, &QPushButton::clicked, this, [this] { m_host.guarded([this] { deleteForm(); }); });
    connect(up, &QPushButton::clicked, this, [this] { moveCurrent(m_formList, -1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCurrent(m_formList, 1); });

    // The keyboard's way of dragging: Alt+Up and Alt+Down move the focused list's row.
    auto *moveUp = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Up), this);
    auto *moveDown = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), this);
    moveUp->setContext(Qt::WidgetWithChildrenShortcut);
    moveDown->setContext(Qt::WidgetWithChildrenShortcut);
    // The row moves in the system list only when that list has focus. Anywhere else in the page,
    // including the editors, Alt+Up and Alt+Down move the current form.
    connect(moveUp, &QShortcut::activated, this, [this] {
        moveCurrent(m_systemList->hasFocus() ? m_systemList : m_formList, -1);
    });
    connect(moveDown, &QShortcut::activated, this, [this] {
        moveCurrent(m_systemList->hasFocus() ? m_systemList : m_formList, 1);
    });
    return box;
}

QWidget *CataloguePage::createFormEditor()
{
    auto *box = new QGroupBox(QStringLiteral("模块资料"), this);
    m_formSubId = lineEdit(QStringLiteral("formSubId"), IdLength, box);
    m_formName = lineEdit(QStringLiteral("formName"), NameLength, box);
    m_formFile = lineEdit(QStringLiteral("formFile"), FileLength, box);
    m_formId = spinBox(QStringLiteral("formId"), box);
    m_formType = spinBox(QStringLiteral("formType"), box);
    m_formPara = lineEdit(QStringLiteral("formPara"), ParaLength, box);
    m_formIdx = spinBox(QStringLiteral("formIdx"), box);
    m_formValid = new QCheckBox(QStringLiteral("在导航栏中显示"), box);
    m_formValid->setObjectName(QStringLiteral("formValid"));
    m_warSql = new QPlainTextEdit(box);
    m_warSql->setObjectName(QStringLiteral("warSql"));
    // With this set, Tab leaves the statement box instead of typing a tab character, so keyboard
    // navigation through the editor keeps working.
    m_warSql->setTabChangesFocus(true);
    m_warSql->setPlaceholderText(QStringLiteral("select count(*) as count from ... （可用 @moduleCaption、@moduleId、@user）"));
    m_warSql->setMaximumHeight(90);
    auto *test = button(QStringLiteral("测试"), QStringLiteral("testWarSql"), box);
    m_warSqlResult = new QLabel(box);
    m_warSqlResult->setObjectName(QStringLiteral("warSqlResult"));
    m_warSqlResult->setWordWrap(true);
    m_warSqlResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *save = button(QStringLiteral("保存模块"), QStringLiteral("saveForm"), box);

    auto *fields = new QFormLayout(box);
    fields->addRow(QStringLiteral("模块编号 ModuleSubID："), m_formSubId);
    fields->addRow(QStringLiteral("模块名称 FormName："), m_formName);
    fields->addRow(QStringLiteral("插件文件 FormFile："), m_formFile);
    fields->addRow(QStringLiteral("窗体号 FormID："), m_formId);
    fields->addRow(QStringLiteral("窗体类型 FormType："), m_formType);
    fields->addRow(QStringLiteral("参数 FormPara："), m_formPara);
    // One edit per FormPara1 to FormPara<ParaCount>, appended in order, so m_formParas.at(i) pairs
    // with formParas[i] in editForm and formInEditor.
    for (int i = 1; i <= FormRow::ParaCount; ++i) {
        QLineEdit *para = lineEdit(QStringLiteral("formPara%1").arg(i), ParaLength, box);
        m_formParas.append(para);
        fields->addRow(QStringLiteral("参数 FormPara%1：").arg(i), para);
    }
    fields->addRow(QStringLiteral("顺序号 Idx："), m_formIdx);
    fields->addRow(QStringLiteral("有效 IsValid："), m_formValid);
    auto *warning = new QHBoxLayout;
    warning->addWidget(m_warSql, 1);
    warning->addWidget(test, 0, Qt::AlignTop);
    fields->addRow(QStringLiteral("预警语句 warSql："), warning);
    fields->addRow(QString(), m_warSqlResult);
    fields->addRow(QString(), save);

    connect(test, &QPushButton::clicked, this, [this] { m_host.guarded([this] { testWarSql(); }); });
    connect(save, &QPushButton::clicked, this, [this] { m_host.guarded([this] { saveForm(); }); });
    return box;
}

// Callers treat true as success, and only then do they reread the lists or reselect.
bool CataloguePage::run(const QString &failure, const std::function<void(Database &)> &action)
{
    return runSettingsAction(m_host, m_args, failure, action);
}

void CataloguePage::reload()
{
    showSystems(currentSystemId());
}

QString CataloguePage::currentSystemId() const
{
    const QListWidgetItem *item = m_systemList->currentItem();
    // Empty when no system is selected, including while the system list is empty.
    return item ? item->data(IdRole).toString() : QString();
}

// The read goes into a local list, so a failed read returns early and leaves m_systems and the
// list as they were. When the list is empty, no row change fires. The system editor is therefore
// reset for a new system and the form list emptied here explicitly; otherwise both would still
// show the old data.
void CataloguePage::showSystems(const QString &selectId)
{
    QList<SystemRow> systems;
    if (!run(QStringLiteral("读取系统列表失败。"), [&systems](Database &db) { systems = ModuleSettingsQueries::systems(db); }))
        return;
    m_systems = systems;
    {
        const QSignalBlocker blocker(m_systemList);
        m_systemList->clear();
        for (const SystemRow &system : m_systems) {
            auto *item = new QListWidgetItem(QStringLiteral("%1  %2").arg(system.moduleId, system.moduleName), m_systemList);
            item->setData(IdRole, system.moduleId);
        }
    }
    selectItem(m_systemList, selectId);
    if (m_systems.isEmpty()) {
        editSystem({}, true);
        showForms({});
    }
}

void CataloguePage::showForms(const QString &selectSubId)
{
    const QString moduleId = currentSystemId();
    QList<FormRow> forms;
    // Without a selected system, nothing is read: forms stays empty, the list is cleared and the
    // editor is reset for a new form. A failed read returns early and keeps the old list.
    if (!moduleId.isEmpty()
        && !run(QStringLiteral("读取模块列表失败。"), [&](Database &db) { forms = ModuleSettingsQueries::forms(db, moduleId); }))
        return;
    m_forms = forms;
    {
        const QSignalBlocker blocker(m_formList);
        m_formList->clear();
        for (const FormRow &form : m_forms) {
            auto *item = new QListWidgetItem(QStringLiteral("%1  %2").arg(form.moduleSubId, form.formName), m_formList);
            item->setData(IdRole, form.moduleSubId);
            // Forms with IsValid off stay listed but are greyed out.
            if (!form.isValid)
                item->setForeground(Qt::gray);
        }
    }
    selectItem(m_formList, selectSubId);
    if (m_forms.isEmpty())
        editForm({}, true);
}

void CataloguePage::editSystem(const SystemRow &system, bool isNew)
{
    m_newSystem = isNew;
    m_systemId->setText(system.moduleId);
    // The key can only be typed for a new row; for an existing row it is shown read-only.
    m_systemId->setReadOnly(!isNew);
    m_systemName->setText(system.moduleName);
    m_systemIdx->setValue(system.idx);
}

void CataloguePage::editForm(const FormRow &form, bool isNew)
{
    m_newForm = isNew;
    m_formSubId->setText(form.moduleSubId);
    m_formSubId->setReadOnly(!isNew);
    m_formName->setText(form.formName);
    m_formFile->setText(form.formFile);
    m_formId->setValue(form.formId);
    m_formType->setValue(form.formType);
    m_formPara->setText(form.formPara);
    for (int i = 0; i < FormRow::ParaCount; ++i)
        m_formParas.at(i)->setText(form.formParas.value(i));
    m_formIdx->setValue(form.idx);
    m_formValid->setChecked(form.isValid);
    m_warSql->setPlainText(form.warSql);
    // Clears the previous test result so that it never appears beside a different form.
    m_warSqlResult->clear();
}

SystemRow CataloguePage::systemInEditor() const
{
    return {m_systemId->text().trimmed(), m_systemName->text().trimmed(), m_systemIdx->value()};
}

FormRow CataloguePage::formInEditor() const
{
    FormRow form;
    form.moduleId = currentSystemId();
    form.moduleSubId = m_formSubId->text().trimmed();
    form.formName = m_formName->text().trimmed();
    form.formFile = m_formFile->text().trimmed();
    form.formId = m_formId->value();
    form.formType = m_formType->value();
    form.formPara = m_formPara->text().trimmed();
    for (int i = 0; i < FormRow::ParaCount; ++i)
        form.formParas[i] = m_formParas.at(i)->text().trimmed();
    form.idx = m_formIdx->value();
    form.isValid = m_formValid->isChecked();
    form.warSql = m_warSql->toPlainText().trimmed();
    return form;
}

// Proposes one more than the highest existing Idx. For example, Idx 1, 2 and 5 gives 6; with no
// systems, SystemRow's default Idx stays. The system list's selection is left untouched.
void CataloguePage::newSystem()
{
    SystemRow system;
    for (const SystemRow &existing : std::as_const(m_systems))
        system.idx = std::max(system.idx, existing.idx + 1);
    editSystem(system, true);
    m_systemId->setFocus();
}

void CataloguePage::saveSystem()
{
    const SystemRow system = systemInEditor();
    if (system.moduleId.isEmpty()) {
        m_host.showMessage(QStringLiteral("请填写系统编号。"), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
        m_systemId->setFocus();
        return;
    }
    // The mode is read before saving. Reselecting the saved key afterwards refills the editor in
    // change mode, which clears m_newSystem.
    const bool isNew = m_newSystem;
    if (run(QStringLiteral("保存系统失败，没有做任何修改。"), [&](Database &db) {
            isNew ? ModuleSettingsQueries::addSystem(db, system) : ModuleSettingsQueries::changeSystem(db, system);
        }))
        showSystems(system.moduleId);
}

void CataloguePage::deleteSystem()
{
    const QString moduleId = currentSystemId();
    // Does nothing when no system is selected or the user declines. After deletion,
    // showSystems({}) falls back to the first remaining system.
    if (moduleId.isEmpty() || !confirmSettings(m_host, QStringLiteral("确定要删除系统“%1”吗？").arg(moduleId)))
        return;
    if (run(QStringLiteral("删除系统失败，没有做任何修改。"), [&](Database &db) { ModuleSettingsQueries::removeSystem(db, moduleId); }))
        showSystems({});
}

void CataloguePage::newForm()
{
    if (currentSystemId().isEmpty()) {
        m_host.showMessage(QStringLiteral("请先选择或新增一个系统。"), QStringLiteral("提示信息"), PV_ICON_INFORMATION);
        return;
    }
    FormRow form;
    for (const FormRow &existing : std::as_const(m_forms))
        form.idx = std::max(form.idx, existing.idx + 1);
    {
        // The list shows no form while a new one is edited: choosing one leaves the new.
        const QSignalBlocker blocker(m_formList);
        m_formList->setCurrentRow(-1);
    }
    editForm(form, true);
    m_formSubId->setFocus();
}

void CataloguePage::saveForm()
{
    const FormRow form = formInEditor();
    QString refusal;
    // The checks run in this order and only the first refusal is shown. FormFile is checked by
    // ModuleFilePublishing only when it is filled in, so an empty file name passes.
    if (form.moduleId.isEmpty())
        refusal = QStringLiteral("请先选择或新增一个系统。");
    else if (form.moduleSubId.isEmpty())
        refusal = QStringLiteral("请填写模块编号。");
    else if (!form.formFile.isEmpty())
        refusal = ModuleFilePublishing::refusalOf(form.formFile, {});
    if (!refusal.isEmpty()) {
        m_host.showMessage(refusal, QStringLiteral("提示信息"), PV_ICON_INFORMATION);
        return;
    }
    const bool isNew = m_newForm;
    if (run(QStringLiteral("保存模块失败，没有做任何修改。"), [&](Database &db) {
            isNew ? ModuleSettingsQueries::addForm(db, form) : ModuleSettingsQueries::changeForm(db, form);
        }))
        showForms(form.moduleSubId);
}

void CataloguePage::deleteForm()
{
    const QListWidgetItem *item = m_formList->currentItem();
    const QString moduleId = currentSystemId();
    if (!item)
        return;
    // The key comes from the item's role, while the confirmation quotes the displayed "key  name"
    // text.
    const QString subId = item->data(IdRole).toString();
    if (!confirmSettings(m_host, QStringLiteral("确定要删除模块“%1”吗？用户和角色对它的权限也一并删除。").arg(item->text())))
        return;
    if (run(QStringLiteral("删除模块失败，没有做任何修改。"),
            [&](Database &db) { ModuleSettingsQueries::removeForm(db, moduleId, subId); }))
        showForms({});
}

// Moves the current row by step. For example, row 0 with step -1 gives target -1, and the last row
// with step 1 gives target count; both return unchanged. Taking and reinserting the item, with the
// list's signals blocked, is not a drop, so the order is saved explicitly below instead of through
// the rowsMoved handler.
void CataloguePage::moveCurrent(QListWidget *list, int step)
{
    const int row = list->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= list->count())
        return;
    {
        const QSignalBlocker blocker(list);
        list->insertItem(target, list->takeItem(row));
        list->setCurrentRow(target);
    }
    // The list decides which order is saved; the save then rereads that list from the database.
    m_host.guarded([this, list] { list == m_systemList ? saveSystemOrder() : saveFormOrder(); });
    list->setFocus();
}

void CataloguePage::saveSystemOrder()
{
    const QStringList ids = idsInOrder(m_systemList);
    // The result of run is ignored: the list is read again either way. After a failure this shows
    // the database order again, matching the message that the order did not change.
    run(QStringLiteral("保存系统顺序失败，顺序没有改变。"), [&ids](Database &db) { ModuleSettingsQueries::orderSystems(db, ids); });
    showSystems(currentSystemId());
}

void CataloguePage::saveFormOrder()
{
    const QStringList ids = idsInOrder(m_formList);
    const QString moduleId = currentSystemId();
    const QListWidgetItem *item = m_formList->currentItem();
    // The current form's key is taken before the reread so the same form stays selected
    // afterwards.
    const QString current = item ? item->data(IdRole).toString() : QString();
    run(QStringLiteral("保存模块顺序失败，顺序没有改变。"),
        [&](Database &db) { ModuleSettingsQueries::orderForms(db, moduleId, ids); });
    showForms(current);
}

void CataloguePage::testWarSql()
{
    const QString statement = m_warSql->toPlainText();
    // A statement rejected here is never sent to the database; only the explanation is shown.
    if (!WarningStatement::isRunnable(statement)) {
        m_warSqlResult->setText(QStringLiteral("操作员桌面不会执行这条语句：去掉首尾空白后不足 11 个字符，或含有小写的 delete 或 update。"));
        return;
    }
    // The placeholders are filled from the editor's current name and key text, which need not be
    // saved yet, and from the launching user's id.
    const QString sent = WarningStatement::withPlaceholders(statement, m_formName->text().trimmed(),
                                                            m_formSubId->text().trimmed(), m_args.userId);
    // Run as the desks run it, off the window's thread: the form answers meanwhile.
    if (!m_warSqlTest) {
        m_warSqlTest = new WarningCounter(
            {m_args.connectionString, ClientName::forPurpose(ClientName::of(m_args.userId), QStringLiteral("Marrowin")),
             std::nullopt},
            this);
        connect(m_warSqlTest, &WarningCounter::counted, this, [this](int run, int, const QString &count) {
            // start returns a run number. A reply from an older run, when Test was pressed again
            // before the previous one answered, does not match m_warSqlTestRun and is dropped.
            if (run == m_warSqlTestRun)
                m_warSqlResult->setText(QStringLiteral("结果：%1").arg(count));
        });
        connect(m_warSqlTest, &WarningCounter::failed, this, [this](int run, int, const QString &error) {
            if (run == m_warSqlTestRun)
                m_warSqlResult->setText(QStringLiteral("语句出错：%1").arg(error));
        });
    }
    m_warSqlResult->setText(QStringLiteral("正在执行……"));
    m_warSqlTestRun = m_warSqlTest->start({{0, sent}});
}
