// The baseline of bench_startup: a bare Qt main window, shown maximised, with one label of
// Chinese text in the shell's font, so that both sides pay for the font database and the
// CJK font.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString family = QStringLiteral("微软雅黑");
    QFont::insertSubstitutions(family, {QStringLiteral("Microsoft YaHei"), QStringLiteral("Noto Sans CJK SC"),
                                        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("WenQuanYi Zen Hei")});
    QFont font(family);
    font.setPointSize(9);
    QApplication::setFont(font);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("PvBareWindow"));
    window.setCentralWidget(new QLabel(QStringLiteral("企业管理软件：欢迎使用"), &window));
    window.showMaximized();
    return QApplication::exec();
}
