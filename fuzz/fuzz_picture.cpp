// Picture decoding of DownloadPicFile on any bytes and names: a picture that is written
// lands inside the program folder with its bytes unchanged, a refusal writes nothing and
// tells the user, and nothing is ever written outside the program folder.
//
// Input: "subfolder<TAB>file name" on the first line (UTF-8), the picture's bytes after it.
#include "FuzzSupport.h"

#include "platform/MessageBoxes.h"
#include "platform/ProgramFolder.h"
#include "widgets/PicFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlField>
#include <QSqlRecord>

namespace {

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz_picture";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = new QCoreApplication(argc, argv);
    Q_UNUSED(app);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureApplication();
    const QString root = scratchFolder().path();
    const QString programFolder = root + QStringLiteral("/program");
    resetFolder(programFolder);
    ProgramFolder::setPath(programFolder);
    int messages = 0;
    MessageBoxes::setHandler([&messages](QWidget *, const MessageRequest &) {
        ++messages;
        return MessageAnswer::Ok;
    });

    const auto [parameters, picture] = splitFirstLine(fuzzBytes(data, size));
    const QStringList names = parameters.split(u'\t');
    const QString subFolder = names.value(0), fileName = names.value(1);
    QSqlRecord row;
    QSqlField blob(QStringLiteral("Pic"), QMetaType(QMetaType::QByteArray));
    blob.setValue(picture);
    row.append(blob);

    const bool written = DownloadPicFile(fileName, row, QStringLiteral("pic"), subFolder, false);
    const QStringList files = filesBelow(root);
    FUZZ_CHECK(files.size() == (written ? 1 : 0), files.join(u'\n'));
    // A null blob is no picture to write, not a failure to tell.
    FUZZ_CHECK(messages == (written || row.value(0).isNull() ? 0 : 1), QString::number(messages));
    if (written) {
        FUZZ_CHECK(files.first().startsWith(QStringLiteral("program/")), files.first());
        QFile file(root + u'/' + files.first());
        FUZZ_CHECK(file.open(QIODevice::ReadOnly) && file.readAll() == picture, files.first());
    }
    return 0;
}
