/*
 * Works out the shell's font size from the style table, SYSTEMSET.INI and the screen scale,
 * applies it to the given controls and the navigation bar, and writes the window settings back to
 * the file.
 */
#include "Appearance.h"

#include "NavBar.h"
#include "app/SystemSettings.h"
#include "data/MainWindowQueries.h"

#include <QFont>
#include <QWidget>

#include <algorithm>

namespace {

constexpr qint32 minimumFontSize = 9;
constexpr qint32 highDpiFontSize = 10;
constexpr float highDpiScale = 1.5f;

} // namespace

qint32 GetStyleFontSize(Database &db, const QString &styleCode)
{
    qint32 size = minimumFontSize;
    const std::optional<qint32> tableSize = MainWindowQueries::styleFontSize(db, styleCode);
    // Only a table value above 9 replaces the minimum: a missing row or 8 keeps 9, while 12 gives
    // 12.
    if (tableSize && *tableSize > minimumFontSize)
        size = *tableSize;
    ReadIniFontSize(size);
    // The file's value can go below the minimum (say 7), so the result is clamped again: 7 becomes
    // 9.
    return std::max(size, minimumFontSize);
}

void ReadIniFontSize(qint32 &size)
{
    size = SystemSettings::fontSize(size);
}

qint32 StartupFontSize(Database &db, float scale)
{
    // A scale of exactly 1.5 still uses the table; 1.75 gives 10 without running any query.
    return scale <= highDpiScale ? GetStyleFontSize(db, QStringLiteral("01")) : highDpiFontSize;
}

void SaveWindowSet(const AppearanceSettings &settings, bool design)
{
    SystemSettings::saveWindowSettings({design, settings.skin, settings.grid, settings.fFontSize});
}

void InitAppearance(AppearanceSettings &settings, Database &db, float scale, const QList<QWidget *> &fontTargets,
                    NavBar *navBar)
{
    // Computed before anything is assigned, so a throwing query leaves the settings and every
    // control as they were.
    const qint32 fontSize = StartupFontSize(db, scale);
    settings.fScale = scale;
    settings.fFontSize = fontSize;
    for (QWidget *widget : fontTargets) {
        QFont font = widget->font();
        font.setPointSize(settings.fFontSize);
        widget->setFont(font);
    }
    if (navBar)
        navBar->setFontSize(settings.fFontSize);
}
