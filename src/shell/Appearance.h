#pragma once

#include <QList>
#include <QtGlobal>

class Database;
class NavBar;
class QString;
class QWidget;

// The appearance settings of the running shell, owned by the main window and handed to
// the system parameter dialog. skin and grid come from SYSTEMSET.INI; the shell keeps them,
// with the design right of the login, for the modules, which read them from the file.
struct AppearanceSettings
{
    bool skin = true;
    bool grid = false;
    // Font size of the shell's own controls, in points; 0 until InitAppearance sets it.
    qint32 fFontSize = 0;
    // Vertical DPI of the screen / 96.
    float fScale = 1.0f;
};

// Style table value (StyleCode bound) when above 9, then the file's 字体大小 when
// SYSTEMSET.INI exists, never below 9.
qint32 GetStyleFontSize(Database &db, const QString &styleCode);
// size := 窗口设置/字体大小 of SYSTEMSET.INI with size as default; unchanged without the file.
void ReadIniFontSize(qint32 &size);
// The start-up font size for a screen scale: 10 above 1.5 (144 DPI), else the style
// table's "01" with the file's value.
qint32 StartupFontSize(Database &db, float scale);

// Writes design, skin and grid under 窗口设置 of SYSTEMSET.INI, and 字体大小 when fFontSize
// is above 8; only when the file exists (it is not created here).
void SaveWindowSet(const AppearanceSettings &settings, bool design);

// After the login: fScale and fFontSize of the settings from the scale and the style
// table, the font size on the given controls and the navigation bar. A failing style
// query throws before the settings or any control are touched.
void InitAppearance(AppearanceSettings &settings, Database &db, float scale, const QList<QWidget *> &fontTargets,
                    NavBar *navBar);
