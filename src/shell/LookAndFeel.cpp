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

QPalette lightPalette()
{
    QPalette palette;
    const QColor window(ShellColors::Window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Highlight, QColor(0, 120, 215));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, Qt::white);
    palette.setColor(QPalette::ToolTipText, Qt::black);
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
    app.setPalette(lightPalette());
    QFont font(ShellFontFamily());
    font.setPointSize(applicationFontSize);
    app.setFont(font);
    app.setStyleSheet(ShellStyleSheet());
}

QString ShellStyleSheet()
{
    const QString window = rgb(ShellColors::Window);
    // No QComboBox::drop-down rule: styling it without ::down-arrow takes the arrow away.
    return QStringLiteral(
               "QMainWindow, QDialog, QStatusBar, QToolBar, QMenuBar { background-color: %1; }\n"
               "QStatusBar { border-top: 1px solid rgb(218, 222, 228); }\n"
               "QToolBar { border: none; spacing: 2px; }\n"
               "QSplitter::handle { background-color: rgb(226, 230, 236); }\n"
               "QTabBar::tab { background-color: %1; color: %5; padding: 4px 28px 4px 6px;"
               " border: 1px solid transparent; }\n"
               "QTabBar::tab:selected { background-color: %2; color: %4; border: 1px solid %3; }\n"
               "QLineEdit, QComboBox { background-color: white; border: 1px solid rgb(200, 205, 212);"
               " border-radius: 3px; padding: 2px 4px; }\n"
               "QLineEdit:focus, QComboBox:focus { border-color: rgb(0, 120, 215); }\n"
               "QPushButton { background-color: white; border: 1px solid rgb(190, 196, 204);"
               " border-radius: 3px; padding: 4px 14px; }\n"
               "QPushButton:hover { background-color: rgb(235, 242, 252); border-color: rgb(0, 120, 215); }\n"
               "QPushButton:pressed { background-color: rgb(214, 228, 247); }\n"
               "QPushButton:disabled { color: rgb(160, 160, 160); }\n")
        .arg(window, rgb(ShellColors::ActiveTab), rgb(ShellColors::ActiveTabBorder),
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
