// SPDX-License-Identifier: Apache-2.0
// Server stores over TLS, on the test cluster that takes TCP links on the
// loopback address with a certificate made for "localhost": each TLS mode
// does what libpq's does, the CA file is the one checked against, and a
// refused link says why, in the log-on's reason as well.
#include "platform/profiles.h"
#include "platform/store/db/storedb.h"
#include "platform/store/session.h"
#include "platform/store/storebuilder.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "tests/testlib/testbackend.h"

#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

class TestServerTls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void modes_data();
    void modes();
    void refusedLinkIsTheLogonsReason();
    void passwordIsTheServers_data();
    void passwordIsTheServers();

private:
    // The store's location reached at `host` with `mode` and `caFile`.
    QString at(const QString &host, const QString &mode, const QString &caFile) const;

    TlsCluster m_cluster;
    QString m_store; // a store on the TLS cluster, as its owner reaches it
    QTemporaryDir m_dir;
    QString m_otherCa;
    ScriptedPrompter m_prompter;
};

QString TestServerTls::at(const QString &host, const QString &mode, const QString &caFile) const
{
    ServerLocation server = ServerLocation::parse(m_store);
    server.host = host;
    server.sslMode = mode;
    server.sslRootCert = caFile;
    const QString location = server.toUri();
    setServerPassword(server, m_cluster.password);
    return location;
}

void TestServerTls::initTestCase()
{
    m_cluster = tlsCluster();
    m_store = newTlsStoreLocation(QStringLiteral("localhost"), QStringLiteral("verify-full"));
    setServerPassword(ServerLocation::parse(m_store), m_cluster.password);
    StoreBuilder::createDemo(m_store, QStringLiteral("Ann Admin"));
    // A CA that signed nothing of the server's.
    m_otherCa = m_dir.filePath(QStringLiteral("other-ca.crt"));
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-new"),
                   QStringLiteral("-nodes"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
                   QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
                   QStringLiteral("/CN=Another CA"), QStringLiteral("-keyout"),
                   m_dir.filePath(QStringLiteral("other-ca.key")), QStringLiteral("-out"),
                   m_otherCa});
    QVERIFY(openssl.waitForFinished(60000));
    QCOMPARE(openssl.exitCode(), 0);
}

void TestServerTls::modes_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("ca");     // "ours", "other" or "none"
    QTest::addColumn<QString>("refusal"); // empty: the link is made, with TLS

    QTest::newRow("verify-full at the certificate's name") << "localhost" << "verify-full" << "ours" << "";
    // The certificate names "localhost", not the address.
    QTest::newRow("verify-full at another name") << "127.0.0.1" << "verify-full" << "ours"
                                                  << "does not match host name \"127.0.0.1\"";
    QTest::newRow("verify-ca at another name") << "127.0.0.1" << "verify-ca" << "ours" << "";
    QTest::newRow("verify-ca against another CA") << "localhost" << "verify-ca" << "other"
                                                   << "certificate verify failed";
    QTest::newRow("verify-full without the CA file") << "localhost" << "verify-full" << "none"
                                                      << "root certificate file";
    QTest::newRow("require checks no certificate") << "127.0.0.1" << "require" << "none" << "";
    QTest::newRow("prefer, the default") << "localhost" << "" << "none" << "";
    // This server takes no link without TLS.
    QTest::newRow("disable") << "localhost" << "disable" << "none" << "no encryption";
}

void TestServerTls::modes()
{
    QFETCH(QString, host);
    QFETCH(QString, mode);
    QFETCH(QString, ca);
    QFETCH(QString, refusal);
    const QString caFile = ca == QLatin1String("ours")    ? m_cluster.caFile
                           : ca == QLatin1String("other") ? m_otherCa
                                                          : QString();
    const QString location = at(host, mode, caFile);
    try {
        auto db = StoreDb::open(location, QStringLiteral("Ann Admin"));
        QVERIFY2(refusal.isEmpty(), "the link was made");
        QSqlQuery q(db->connection());
        QVERIFY(q.exec(QStringLiteral("SELECT ssl FROM pg_stat_ssl WHERE pid = pg_backend_pid()")));
        QVERIFY(q.next());
        QVERIFY(q.value(0).toBool());
        q.finish();
        QCOMPARE(db->stores().size(), size_t(3));
    } catch (const MapiError &e) {
        QVERIFY2(!refusal.isEmpty(), qPrintable(e.description()));
        QCOMPARE(e.number(), err::DiskError);
        QVERIFY2(e.description().contains(refusal), qPrintable(e.description()));
        QVERIFY2(e.description().startsWith(QStringLiteral("The store server \"%1 on %2\" cannot be "
                                                           "opened: ")
                                                .arg(ServerLocation::parse(location).database, host)),
                 qPrintable(e.description()));
    }
}

// The log-on of a profile whose link is refused fails with the reason the
// start-up shows below its message.
void TestServerTls::refusedLinkIsTheLogonsReason()
{
    PrompterInstaller installed(m_prompter);
    Profile p;
    p.name = QStringLiteral("Team");
    p.storeFile = at(QStringLiteral("127.0.0.1"), QStringLiteral("verify-full"), m_cluster.caFile);
    p.userName = QStringLiteral("Ann Admin");
    QVERIFY(Profiles::save(p, true));
    Session s;
    QCOMPARE(errorOf([&] { s.Logon(); }), err::LogonFailed);
    QVERIFY2(s.logonProblem().contains("server certificate for \"localhost\""),
             qPrintable(s.logonProblem()));
    QVERIFY2(s.logonProblem().contains("does not match host name \"127.0.0.1\""),
             qPrintable(s.logonProblem()));
    QVERIFY(m_prompter.prompts().isEmpty());
    Profiles::remove(p.name);
}

void TestServerTls::passwordIsTheServers_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("loggedOn");
    QTest::newRow("right") << QStringList{"right"} << true;
    QTest::newRow("wrong, then right") << QStringList{"wrong", "right"} << true;
    QTest::newRow("three wrong") << QStringList{"wrong", "Wrong", ""} << false;
}

// A server profile keeps no password: the server checks the one typed in,
// and a wrong one is asked again without saying what was wrong.
void TestServerTls::passwordIsTheServers()
{
    QFETCH(QStringList, answers);
    QFETCH(bool, loggedOn);
    PrompterInstaller installed(m_prompter);
    m_prompter.clear();
    Profile p;
    p.name = QStringLiteral("Team");
    p.storeFile = at(QStringLiteral("localhost"), QStringLiteral("verify-full"), m_cluster.caFile);
    // Nothing in memory from before: the password comes from the box.
    setServerPassword(ServerLocation::parse(p.storeFile), QString());
    p.userName = QStringLiteral("Ann Admin");
    QVERIFY(Profiles::save(p, true));
    for (QString answer : answers)
        m_prompter.expectInput(answer == QLatin1String("right") ? m_cluster.password : answer);
    Session s;
    QCOMPARE(errorOf([&] { s.Logon(); }), loggedOn ? 0 : err::LogonFailed);
    QCOMPARE(s.loggedOn(), loggedOn);
    QCOMPARE(m_prompter.prompts().size(), answers.size());
    for (int i = 0; i < answers.size(); ++i) {
        const QString text = m_prompter.prompts().at(i).text;
        QCOMPARE(text.startsWith(QStringLiteral("The store server did not accept the user name or "
                                                "password. Try again.")),
                 i > 0);
        QVERIFY(!text.contains(m_cluster.password));
    }
    if (loggedOn)
        QCOMPARE(s.InfoStores().size(), 3);
    else
        QVERIFY(s.logonProblem().contains("not accepted 3 times"));
    m_prompter.verifyAllConsumed();
    Profile saved;
    QVERIFY(Profiles::find(p.name, &saved));
    QVERIFY(saved.passwordHash.isEmpty());
    Profiles::remove(p.name);
}

QTEST_MAIN(TestServerTls)
#include "tst_servertls.moc"
