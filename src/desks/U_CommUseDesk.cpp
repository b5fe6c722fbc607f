/*
 * Shows the logged-in user's business favourites as picture buttons, creating them only when a
 * favourite needs them. Buttons are found by object name: a prefix followed by the number 1 to 20.
 * InitModuleButton reloads the favourites, hides and clears every existing button, then fills one
 * button per favourite up to MaxButtons. It stores the module ids on each button as dynamic
 * properties, which ModuleButtonClick reads to find and open the module. placeButtons positions
 * only the filled buttons, after each rebuild and each resize.
 */
#include "U_CommUseDesk.h"

#include "ButtonGrid.h"
#include "FavouriteQueries.h"
#include "FlatPictureButton.h"
#include "ModuleListQueries.h"

#include "app/LoginContext.h"
#include "data/QueryHelpers.h"
#include "platform/AppError.h"
#include "platform/EventGuard.h"
#include "platform/LogCategories.h"
#include "platform/ProgramFolder.h"
#include "shell/ModuleLauncher.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

constexpr int ButtonsPerRow = 5;
const QString NamePrefix = QStringLiteral("my_speed_bt");
// Dynamic property names under which each button carries its module's ids. A cleared button
// carries null values.
const char *const ModuleIdProperty = "moduleId";
const char *const SubModuleIdProperty = "subModuleId";

} // namespace

TframeCommUseDesk::TframeCommUseDesk(ModuleLauncher &launcher, QWidget *parent)
    : QFrame(parent)
    , m_launcher(launcher)
{
    setObjectName(QStringLiteral("frameCommUseDesk1"));
    setAccessibleName(QStringLiteral("我的常用模块"));
}

bool TframeCommUseDesk::InitModuleButton()
{
    // Query failures are not caught here and reach the caller.
    QSqlQuery query = ModuleListQueries::list(
        m_launcher.database(), ModuleListDescription::favourites(m_launcher.login().userId, QStringLiteral("业务")));
    CopyFieldDefs(query, m_favourites);
    CopyRecords(query, m_favourites);

    // The longest trimmed form name, in QString units. Every caption is padded to twice this
    // width, so with a longest name of 4 each caption becomes 8 characters after the leading
    // space.
    int maxLen = 0;
    for (m_favourites.first(); !m_favourites.eof(); m_favourites.next())
        maxLen = std::max(maxLen, static_cast<int>(m_favourites.value(QStringLiteral("formName")).toString().trimmed().size()));

    // Clears every button made so far. Buttons are only ever created in number order, so the first
    // missing number ends the run.
    for (int number = 1; number <= MaxButtons; ++number) {
        FlatPictureButton *button = moduleButton(number);
        if (!button)
            break;
        button->hide();
        button->setText(QString());
        button->setProperty(ModuleIdProperty, QVariant());
        button->setProperty(SubModuleIdProperty, QVariant());
    }

    int index = 0;
    // Favourites beyond MaxButtons get no button. When the loop ends, index equals the number of
    // buttons filled.
    for (m_favourites.first(); !m_favourites.eof() && index < MaxButtons; m_favourites.next(), ++index) {
        // Column 0 to 4 within the row; pictureFor receives it counted from 1.
        const int column = index % ButtonsPerRow;
        const QString moduleId = m_favourites.value(QStringLiteral("module_id")).toString().trimmed();
        const QString subModuleId = m_favourites.value(QStringLiteral("sub_module_id")).toString().trimmed();
        FlatPictureButton *button = takeButton(index + 1);
        // Every time, not only at creation: the place may now hold another module.
        button->setPictureFile(pictureFor(moduleId + subModuleId, column + 1));
        const QString formName = m_favourites.value(QStringLiteral("formName")).toString().trimmed();
        button->setText(u' ' + PadCaption(formName, 2 * maxLen));
        // A button narrowed to a small screen's pitch may cut its caption.
        button->setToolTip(formName);
        button->setProperty(ModuleIdProperty, moduleId);
        button->setProperty(SubModuleIdProperty, subModuleId);
        button->show();
    }
    // Only these buttons are placed; the cleared ones stay hidden wherever they last were.
    m_shownButtons = index;
    placeButtons();
    // Always returns false.
    return false;
}

void TframeCommUseDesk::placeButtons()
{
    // Nearest integer, halves to the even neighbour (the default rounding mode).
    const int pitch = static_cast<int>(std::lrint(width() / 5.0)) - 20;
    const ButtonGrid grid{QPoint(10, 50), ButtonsPerRow, pitch, 85, QSize(180, 55)};
    for (int index = 0; index < m_shownButtons; ++index)
        moduleButton(index + 1)->setGeometry(grid.place(index));
}

void TframeCommUseDesk::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    placeButtons();
}

FlatPictureButton *TframeCommUseDesk::moduleButton(int number) const
{
    // Returns null for a number whose button has never been created.
    return findChild<FlatPictureButton *>(NamePrefix + QString::number(number), Qt::FindDirectChildrenOnly);
}

FlatPictureButton *TframeCommUseDesk::takeButton(int number)
{
    if (FlatPictureButton *existing = moduleButton(number))
        return existing;
    // A new button is created only when no button of that number exists yet, so later rebuilds
    // reuse it.
    auto *button = new FlatPictureButton(this);
    button->setObjectName(NamePrefix + QString::number(number));
    button->setProperty("tag", 8);
    // The handler reads the button's properties at click time, so a reused button opens whatever
    // module it holds now.
    connect(button, &QAbstractButton::clicked, this, [this, button] { guarded(this, [&] { ModuleButtonClick(button); }); });
    // Buttons are made in number order, so Tab walks them in the favourites' order.
    return button;
}

// Uses the picture named in the database, or else a default that alternates by column: columns 1,
// 3 and 5 get 常用默认2, columns 2 and 4 get 常用默认1. A file that does not exist, or a name the program
// folder refuses, gives an empty path, and the refusal is logged.
QString TframeCommUseDesk::pictureFor(const QString &subModuleKey, int column)
{
    QString name = GetChartFlowPic(subModuleKey);
    if (name.isEmpty())
        name = column % 2 == 1 ? QStringLiteral("image\\常用默认2.bmp") : QStringLiteral("image\\常用默认1.bmp");
    try {
        const QString path = ProgramFolder::resolve(name);
        return QFileInfo::exists(path) ? path : QString();
    } catch (const AppError &error) {
        qCWarning(lcDesks).noquote() << "The favourite picture" << name << "is refused:" << error.message();
        return {};
    }
}

// Every exception is caught, so a failing picture query never stops the rebuild of the buttons.
QString TframeCommUseDesk::GetChartFlowPic(const QString &subModuleKey)
{
    try {
        return FavouriteQueries::chartFlowPicture(m_launcher.database(), subModuleKey);
    } catch (...) {
        // The button then shows the default picture; the desk goes on.
        qCWarning(lcDesks).noquote() << "No picture for the favourite" << subModuleKey << ':'
                                     << errorText(std::current_exception());
        return {};
    }
}

QString TframeCommUseDesk::PadCaption(const QString &text, int width)
{
    // For example, "ab" with width 5 gives "ab   ". A width not above the text's length returns
    // the text unchanged.
    return width > text.size() ? text + QString(width - text.size(), u' ') : text;
}

void TframeCommUseDesk::ModuleButtonClick(QAbstractButton *button)
{
    const QString moduleId = button->property(ModuleIdProperty).toString();
    const QString subModuleId = button->property(SubModuleIdProperty).toString();
    // A cleared button has no ids, so clicking it does nothing.
    if (moduleId.isEmpty() && subModuleId.isEmpty())
        return;
    // Rights withdrawn since: the module is no longer in the catalogue, and nothing opens.
    const std::optional<CatalogueModule> module = m_launcher.moduleByIds(moduleId, subModuleId);
    // ChgForm runs only after OpenModule has reported success.
    if (!module || !m_launcher.OpenModule(*module))
        return;
    m_launcher.ChgForm(module->sbId.trimmed(), module->launch.formName.trimmed());
}
