#include "platform/ProgramStarter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestProgramStarter : public QObject
{
    Q_OBJECT

private slots:
    void startsDetachedInItsFolder();
    void refused_data();
    void refused();

private:
    QString writeScript(const QString &name, QFile::Permissions permissions);

    QTemporaryDir m_dir;
};

QString TestProgramStarter::writeScript(const QString &name, QFile::Permissions permissions)
{
    const QString path = m_dir.filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > out.tmp && mv out.tmp out.txt\n");
    script.close();
    script.setPermissions(permissions);
    return path;
}

void TestProgramStarter::startsDetachedInItsFolder()
{
    const QString program = writeScript(QStringLiteral("PalvenMainUpdate.exe"),
                                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(ProgramStarter::startProgram(program, {QStringLiteral("two words"), QStringLiteral("中文")}));

    QFile out(m_dir.filePath(QStringLiteral("out.txt")));
    QTRY_VERIFY_WITH_TIMEOUT(out.exists(), 10000);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(out.readAll()), m_dir.path() + QStringLiteral("\n[two words]\n[中文]\n"));
}

void TestProgramStarter::refused_data()
{
    QTest::addColumn<QString>("path");

    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("missing.exe"));
    QTest::newRow("not executable") << writeScript(QStringLiteral("plain.exe"), QFile::ReadOwner | QFile::WriteOwner);
    QTest::newRow("relative") << "pvupdatemain.exe";
    QTest::newRow("empty") << "";
}

void TestProgramStarter::refused()
{
    QFETCH(QString, path);
    QVERIFY(!ProgramStarter::startProgram(path));
}

QTEST_GUILESS_MAIN(TestProgramStarter)
#include "tst_programstarter.moc"
