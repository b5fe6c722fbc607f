// pvupdatemain: started by the shell as its main window closes, when a newer copy of the
// main program waits under "image"; replaces the program with it and ends. It does not
// start the shell again. --wait-seconds N: how long it waits for the shell to end
// (default 60).
#include "CloseTimeReplacer.h"

#include "platform/LogCategories.h"

#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption wait(QStringLiteral("wait-seconds"), QStringLiteral("How long to wait for the shell to end."),
                                  QStringLiteral("seconds"), QStringLiteral("60"));
    parser.addOption(wait);
    parser.process(app);
    const CloseTimeReplacer::Outcome outcome = CloseTimeReplacer::run(parser.value(wait).toInt());
    if (outcome.result == CloseTimeReplacer::Result::Failed) {
        qCWarning(lcUpdate).noquote() << outcome.message;
        return 1;
    }
    qCInfo(lcUpdate).noquote() << outcome.message;
    return 0;
}
