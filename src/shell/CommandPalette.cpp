/*
 * A search frame laid over the main window that lists the commands and catalogue modules matching
 * the typed text. setContent fills the PaletteIndex and, in step with it, m_targets, commands
 * first and then modules, so that index entry n is m_targets[n]. popup stores the recent keys and
 * the focused widget, then search lists up to shownRows offered entries and records which index
 * entry each row shows in m_shownEntries. Enter or item activation calls choose, which maps the
 * row back to its target and either triggers the action or emits moduleChosen with the record
 * number.
 */
#include "CommandPalette.h"

#include "ModuleCatalog.h"
#include "data/MemTable.h"
#include "platform/EventGuard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QSet>
#include <QVBoxLayout>

namespace {

constexpr int paletteWidth = 480;
constexpr int paletteHeight = 360;
constexpr int topMargin = 48;

} // namespace

CommandPalette::CommandPalette(QWidget *parent)
    : QFrame(parent)
    , m_query(new QLineEdit(this))
    , m_results(new QListWidget(this))
{
    setObjectName(QStringLiteral("commandPalette"));
    setAccessibleName(QStringLiteral("查找模块或命令"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    m_query->setObjectName(QStringLiteral("paletteQuery"));
    m_query->setAccessibleName(QStringLiteral("查找"));
    m_query->setPlaceholderText(QStringLiteral("输入模块、命令的名称或拼音"));
    m_query->setClearButtonEnabled(true);
    m_results->setObjectName(QStringLiteral("paletteResults"));
    m_results->setAccessibleName(QStringLiteral("查找结果"));
    // The list never takes focus, so keys stay in the query box, whose event filter drives the
    // list.
    m_results->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_query);
    layout->addWidget(m_results);
    hide();

    connect(m_query, &QLineEdit::textChanged, this, &CommandPalette::search);
    connect(m_results, &QListWidget::itemActivated, this,
            [this](QListWidgetItem *item) { choose(m_results->row(item)); });
    // Lets Up, Down, Enter and Escape steer the list while the user keeps typing in the box.
    m_query->installEventFilter(this);
    // Focus moving to any widget outside the palette hides it; a change to no focused widget (now
    // null) leaves it open.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (isVisible() && now && !isAncestorOf(now))
            hide();
    });
}

void CommandPalette::setContent(const QList<QAction *> &commands, const MemTable &CDS1)
{
    m_index.clear();
    m_targets.clear();
    m_commandCount = 0;
    for (QAction *command : commands) {
        // The '&' mnemonic markers are removed, so "&Open" is indexed as "Open". An action with no
        // caption gets neither an index entry nor a target, which keeps both lists the same
        // length.
        const QString caption = command->text().remove(u'&');
        if (caption.isEmpty())
            continue;
        m_index.add(caption);
        // recNo 0 marks a command; module targets carry catalogue record numbers starting at 1.
        m_targets.append({0, command});
        ++m_commandCount;
    }
    // A module granted directly and through a role is in the catalogue twice: offered once.
    QSet<QString> offeredKeys;
    for (int recNo = 1; recNo <= CDS1.recordCount(); ++recNo) {
        const std::optional<CatalogueModule> module = ModuleCatalog::moduleAt(CDS1, recNo);
        // Skips records that are not a module, modules without a form name, and any sbId already
        // added.
        if (!module || module->launch.formName.isEmpty() || offeredKeys.contains(module->sbId))
            continue;
        offeredKeys.insert(module->sbId);
        m_index.add(module->launch.formName, module->sbId, {module->moduleId, module->sbId});
        // Appended right after the index entry, keeping m_targets aligned with m_index.
        m_targets.append({recNo, nullptr});
    }
}

void CommandPalette::popup(const QStringList &recent)
{
    m_recent = recent;
    // Saved before the palette takes focus, so Escape can give it back; the QPointer becomes null
    // if that widget is deleted meanwhile.
    m_previousFocus = QApplication::focusWidget();
    place();
    show();
    raise();
    m_query->clear();
    search(QString());
    m_query->setFocus(Qt::ShortcutFocusReason);
}

QStringList CommandPalette::shownCaptions() const
{
    QStringList captions;
    for (int i = 0; i < m_results->count(); ++i)
        captions << m_results->item(i)->text();
    return captions;
}

bool CommandPalette::offered(int entry) const
{
    const Target &target = m_targets.at(entry);
    // A module is always offered; a command only while its action still exists and is visible and
    // enabled.
    return target.recNo > 0 || (target.command && target.command->isVisible() && target.command->isEnabled());
}

void CommandPalette::search(const QString &text)
{
    m_shownEntries.clear();
    m_results->clear();
    // Commands that are not offered are few; asking for more keeps the list full.
    for (int entry : m_index.search(text, m_recent, shownRows + m_commandCount)) {
        if (!offered(entry))
            continue;
        m_shownEntries << entry;
        auto *item = new QListWidgetItem(m_index.entry(entry).caption, m_results);
        if (m_targets.at(entry).command)
            item->setToolTip(m_targets.at(entry).command->shortcut().toString(QKeySequence::NativeText));
        if (m_shownEntries.size() == shownRows)
            break;
    }
    // The first row is preselected so that Enter acts at once; with no result -1 is set, which
    // choose ignores.
    m_results->setCurrentRow(m_shownEntries.isEmpty() ? -1 : 0);
}

void CommandPalette::choose(int row)
{
    if (row < 0 || row >= m_shownEntries.size())
        return;
    // Copied rather than referenced, so it stays valid even if the triggered command or a receiver
    // of moduleChosen rebuilds the content.
    const Target target = m_targets.at(m_shownEntries.at(row));
    hide();
    if (target.command)
        target.command->trigger();
    else
        emit moduleChosen(target.recNo);
}

void CommandPalette::place()
{
    const QWidget *window = parentWidget();
    // The width is capped by the parent. In a 1000-pixel window the palette is 480 wide at x 260;
    // in a 400-pixel one it is 400 wide at x 0. The height is 360 or the window height minus 48,
    // whichever is smaller.
    const int shownWidth = std::min(paletteWidth, window->width());
    setGeometry((window->width() - shownWidth) / 2, topMargin, shownWidth,
                std::min(paletteHeight, window->height() - topMargin));
}

bool CommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_query || event->type() != QEvent::KeyPress)
        return QFrame::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int step = key->key() == Qt::Key_Down ? 1 : -1;
        const int rows = m_results->count();
        if (rows > 0)
            m_results->setCurrentRow((m_results->currentRow() + step + rows) % rows);
        // Consumed, so the arrows never move the text cursor in the box.
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        guarded(this, [&] { choose(m_results->currentRow()); });
        return true;
    case Qt::Key_Escape:
        hide();
        // Focus goes back only on Escape, and only if the saved widget still exists.
        if (m_previousFocus)
            m_previousFocus->setFocus(Qt::OtherFocusReason);
        return true;
    default:
        // Every other key reaches the line edit as typing.
        return QFrame::eventFilter(watched, event);
    }
}
