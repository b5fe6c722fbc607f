#include "AdminCommand.h"

#include "app/SystemSettings.h"
#include "platform/AppError.h"
#include "platform/CodePage.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The site's files are read in its code page; a wrong setting must not lock the tool
    // out of the file that holds it.
    try {
        SystemSettings::applyCodePage();
    } catch (const AppError &error) {
        reportFailure(err, error.message() + QStringLiteral("; %1 is used").arg(QString::fromLatin1(CodePage::name())));
    }
    return runAdminCommand(QCoreApplication::arguments().mid(1), out, err);
}
