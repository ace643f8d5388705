// SPDX-License-Identifier: Apache-2.0
// The background quick check of a store file: damage the log-on cannot see
// (zeroed pages of the bindings) is found, a sound file gives nothing, and
// the check runs once per store file and day, the day noted in the store.
#include "platform/store/storequickcheck.h"
#include "platform/store/session.h"
#include "tests/testlib/storedamage.h"
#include "tests/testlib/storefixture.h"

#include <QSignalSpy>
#include <QTest>

using namespace quillon;

namespace {

const QDate kToday(2026, 12, 18);

// What the check of the logged-on store finds, waited for.
std::optional<QStringList> checked(StoreQuickCheck &check, const Session &session,
                                   const QDate &day)
{
    QSignalSpy done(&check, &StoreQuickCheck::finished);
    if (!check.startIfDue(session, day))
        return std::nullopt;
    if (!done.wait(60000))
        return QStringList{QStringLiteral("<no end>")};
    return done.first().first().toStringList();
}

} // namespace

class TestStoreQuickCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aSoundFileIsCheckedOnceADay();
    void zeroedBindingPagesAreFound();
};

void TestStoreQuickCheck::aSoundFileIsCheckedOnceADay()
{
    StoreFixture f;
    const auto pub = f.store(QStringLiteral("Public Folders"));
    f.agent(f.folder(pub.rootId, QStringLiteral("Sales")), {.name = QStringLiteral("Auto Reply")});
    f.install();
    Session session;
    session.Logon();

    StoreQuickCheck check;
    QCOMPARE(checked(check, session, kToday), std::optional<QStringList>(QStringList()));
    QCOMPARE(StoreQuickCheck::checkedOn(session), QStringLiteral("2026-12-18"));
    // Noted in the store itself: another session of the same day skips it.
    Session later;
    later.Logon(StoreFixture::kProfileName);
    StoreQuickCheck again;
    QVERIFY(!StoreQuickCheck::due(later, kToday));
    QCOMPARE(checked(again, later, kToday), std::nullopt);
    QVERIFY(StoreQuickCheck::due(later, kToday.addDays(1)));
}

void TestStoreQuickCheck::zeroedBindingPagesAreFound()
{
    StoreFixture f;
    const auto pub = f.store(QStringLiteral("Public Folders"));
    const QString sales = f.folder(pub.rootId, QStringLiteral("Sales"));
    for (int i = 0; i < 400; ++i)
        f.agent(sales, {.name = QStringLiteral("An agent with a name long enough %1").arg(i)});
    f.install();
    f.release();
    QVERIFY(zeroLastPageOf(f.storePath(), QStringLiteral("bindings")));

    Session session;
    session.Logon();
    StoreQuickCheck check;
    const std::optional<QStringList> problems = checked(check, session, kToday);
    QVERIFY(problems);
    QVERIFY(!problems->isEmpty());
    QVERIFY2(problems->first().startsWith(QStringLiteral("SQLite quick check: ")),
             qPrintable(problems->join(u'\n')));
}

QTEST_GUILESS_MAIN(TestStoreQuickCheck)
#include "tst_storequickcheck.moc"
