#pragma once

#include <QRgb>
#include <QString>

class QApplication;

// The colours the design names: the main window (used where the desktop is light) and
// the module tabs (on every desktop).
namespace ShellColors {
constexpr QRgb Window = qRgb(247, 248, 250);
constexpr QRgb ActiveTab = qRgb(230, 161, 58);
constexpr QRgb ActiveTabBorder = qRgb(128, 128, 128);
constexpr QRgb ActiveTabText = qRgb(255, 255, 255);
constexpr QRgb TabText = qRgb(0, 0, 0);
} // namespace ShellColors

// The family every control of the shell asks for; resolved to Microsoft YaHei where it
// is installed, else to Noto Sans CJK SC, else to WenQuanYi.
QString ShellFontFamily();

// Main-window creation: the platform's native look off (Fusion), the desktop's palette
// (light or dark) with the design's window colour on a light one, the style sheet, the
// application font "微软雅黑" with its CJK fallbacks.
void ApplyLookAndFeel(QApplication &app);
QString ShellStyleSheet();

// Qt's own texts in Chinese (qtbase_zh_CN from Qt's translations folder: standard buttons,
// file dialogs, context menus); installed once per process, at every start, before the
// first box. False when the translation cannot be loaded.
bool InstallChineseQtTranslations();
