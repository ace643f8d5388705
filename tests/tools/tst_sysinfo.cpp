// SPDX-License-Identifier: Apache-2.0
// quillon-sysinfo as the about box and the Makefile use it: --register
// records the program where System Info looks, --print lists the facts the
// window shows (versions, the profile's store file and its size, where
// settings and logs are).
#include "platform/os/sysinfokeys.h"
#include "platform/os/eventlog.h"
#include "platform/os/registry.h"
#include "tests/testlib/storefixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

using namespace quillon;

class tst_SysInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void registerRecordsTheProgramWhereTheAboutBoxLooks();
    void printListsTheSystemTheVersionsTheStoreAndTheLocations();

private:
    static QString program()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/quillon-sysinfo");
    }
    static QString run(const QStringList &arguments, int *exitCode)
    {
        QProcess process;
        process.start(program(), arguments);
        if (!process.waitForFinished(30000))
            return QString();
        *exitCode = process.exitCode();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

void tst_SysInfo::registerRecordsTheProgramWhereTheAboutBoxLooks()
{
    int exitCode = -1;
    run({QStringLiteral("--register")}, &exitCode);
    QCOMPARE(exitCode, 0);
    QString path;
    path = GetRegValue(HKEY_LOCAL_MACHINE, kSysInfoKey, kSysInfoPathValue).toString();
    QCOMPARE(path, QFileInfo(program()).absoluteFilePath());
    QVERIFY(QFileInfo(path).isExecutable());
}

void tst_SysInfo::printListsTheSystemTheVersionsTheStoreAndTheLocations()
{
    StoreFixture fixture;
    fixture.store(QStringLiteral("Public Folders"));
    fixture.install();
    const QFileInfo store(fixture.storePath());

    int exitCode = -1;
    const QStringList lines =
        run({QStringLiteral("--print")}, &exitCode).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(exitCode, 0);
    const auto has = [&lines](const QString &line) {
        return lines.contains(line) ? QString() : QStringLiteral("missing: ") + line;
    };
    const QStringList missing = QStringList{
        has(QStringLiteral("Versions / Quillon: 5.5.1139")),
        has(QStringLiteral("Versions / Qt: %1 (built with %2)")
                .arg(QString::fromLatin1(qVersion()), QStringLiteral(QT_VERSION_STR))),
        has(QStringLiteral("Messaging profile / Default profile: ") + StoreFixture::kProfileName),
        has(QStringLiteral("Messaging profile / Store file: ") + store.absoluteFilePath()),
        has(QStringLiteral("Messaging profile / Store file size: %1 bytes").arg(store.size())),
        has(QStringLiteral("Locations / User settings: ") + registryFile(HKEY_CURRENT_USER)),
        has(QStringLiteral("Locations / Event log: ") + eventLogFile()
            + QStringLiteral(" and syslog (ident Quillon)")),
    }.filter(QStringLiteral("missing"));
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n') + "\n" + lines.join('\n')));
    QVERIFY(!lines.filter(QStringLiteral("System / Operating system: ")).isEmpty());
}

QTEST_MAIN(tst_SysInfo)
#include "tst_sysinfo.moc"
