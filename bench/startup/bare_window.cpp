// The baseline of bench_startup: a bare Qt main window, shown maximised.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("PvBareWindow"));
    window.showMaximized();
    return QApplication::exec();
}
