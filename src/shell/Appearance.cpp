#include "Appearance.h"

#include "LookAndFeel.h"
#include "NavBar.h"
#include "app/LoginContext.h"
#include "app/SystemSettings.h"
#include "app/TranslationFile.h"
#include "data/DbQuery.h"

#include <QFont>
#include <QSqlQuery>
#include <QWidget>

#include <algorithm>

namespace {

constexpr qint32 minimumFontSize = 9;
constexpr qint32 highDpiFontSize = 10;
constexpr float highDpiScale = 1.5f;

} // namespace

AppearanceSettings &AppearanceSettings::current()
{
    static AppearanceSettings settings;
    return settings;
}

qint32 GetStyleFontSize(Database &db, const QString &styleCode)
{
    qint32 size = minimumFontSize;
    QSqlQuery query = DbQuery::run(db, QStringLiteral("select fontSize from SD_ErpStyleParam where StyleCode = :StyleCode"),
                                   {{QStringLiteral("StyleCode"), styleCode}});
    if (query.next()) {
        const qint32 tableSize = query.value(0).toInt();
        if (tableSize > minimumFontSize)
            size = tableSize;
    }
    ReadIniFontSize(size);
    return std::max(size, minimumFontSize);
}

void ReadIniFontSize(qint32 &size)
{
    size = SystemSettings::fontSize(size);
}

qint32 StartupFontSize(Database &db, float scale)
{
    return scale <= highDpiScale ? GetStyleFontSize(db, QStringLiteral("01")) : highDpiFontSize;
}

void SaveWindowSet(const AppearanceSettings &settings)
{
    SystemSettings::saveWindowSettings({loginContext().canDesign, settings.skin, settings.grid, settings.fFontSize});
}

void InitAppearance(Database &db, float scale, const QList<QWidget *> &fontTargets, NavBar *navBar)
{
    AppearanceSettings &settings = AppearanceSettings::current();
    settings.fScale = scale;
    settings.fFontSize = StartupFontSize(db, scale);
    for (QWidget *widget : fontTargets) {
        QFont font = widget->font();
        font.setPointSize(settings.fFontSize);
        widget->setFont(font);
    }
    if (navBar)
        navBar->setFontSize(settings.fFontSize);
    if (TranslationFile::exists())
        InstallChineseQtTranslations();
}
