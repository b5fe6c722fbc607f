#include "LookAndFeel.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QLibraryInfo>
#include <QPalette>
#include <QStyleFactory>
#include <QTranslator>

namespace {

constexpr int applicationFontSize = 9;

// The desktop's palette, on the design's window colour where the desktop is light: a dark
// desktop keeps its own, so that text and placeholders stay readable on it.
QPalette desktopPalette(QPalette palette)
{
    if (palette.color(QPalette::Window).lightness() < 128)
        return palette;
    const QColor window(ShellColors::Window);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Window, window);
        palette.setColor(group, QPalette::Button, window);
        palette.setColor(group, QPalette::AlternateBase, window);
    }
    return palette;
}

QString rgb(QRgb colour)
{
    return QStringLiteral("rgb(%1, %2, %3)").arg(qRed(colour)).arg(qGreen(colour)).arg(qBlue(colour));
}

} // namespace

QString ShellFontFamily()
{
    return QStringLiteral("微软雅黑");
}

void ApplyLookAndFeel(QApplication &app)
{
    QFont::insertSubstitutions(ShellFontFamily(),
                               {QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
                                QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")});
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    app.setPalette(desktopPalette(app.palette()));
    QFont font(ShellFontFamily());
    font.setPointSize(applicationFontSize);
    app.setFont(font);
    app.setStyleSheet(ShellStyleSheet());
}

QString ShellStyleSheet()
{
    // No QComboBox::drop-down rule: styling it without ::down-arrow takes the arrow away.
    // No text colours: the palette gives them, disabled and placeholder text included. The
    // tabs keep the colours the design names on either palette.
    return QStringLiteral(
               "QStatusBar { border-top: 1px solid palette(mid); }\n"
               "QToolBar { border: none; spacing: 2px; }\n"
               "QSplitter::handle { background-color: palette(midlight); }\n"
               "QTabBar::tab { background-color: %1; color: %5; padding: 4px 28px 4px 6px;"
               " border: 1px solid transparent; }\n"
               "QTabBar::tab:selected { background-color: %2; color: %4; border: 1px solid %3; }\n"
               "QLineEdit, QComboBox { background-color: palette(base); border: 1px solid palette(mid);"
               " border-radius: 3px; padding: 2px 4px; }\n"
               "QLineEdit:focus, QComboBox:focus { border: 1px solid palette(highlight); }\n"
               "QPushButton { background-color: palette(base); border: 1px solid palette(mid);"
               " border-radius: 3px; padding: 4px 14px; }\n"
               "QPushButton:hover { border-color: palette(highlight); }\n"
               "QPushButton:pressed { background-color: palette(midlight); }\n"
               // A clear frame on the focused button: the keyboard user sees where Enter goes.
               "QPushButton:focus { border: 2px solid palette(highlight); padding: 3px 13px; }\n"
               "QToolButton:focus { border: 2px solid palette(highlight); border-radius: 3px; }\n")
        .arg(rgb(ShellColors::Window), rgb(ShellColors::ActiveTab), rgb(ShellColors::ActiveTabBorder),
             rgb(ShellColors::ActiveTabText), rgb(ShellColors::TabText));
}

bool InstallChineseQtTranslations()
{
    static QTranslator *installed = nullptr;
    if (installed)
        return true;
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}
