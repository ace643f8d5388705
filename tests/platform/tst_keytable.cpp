// SPDX-License-Identifier: Apache-2.0
// The id-only hash index: what it finds after inserts, replacements and
// removals, checked against QHash over long mixed runs, where removed slots
// pile up between colliding keys and the table grows past them.
#include "platform/keytable.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace quillon;

namespace {

// Ids are positions in a list of keys, as in a node vector; the same key
// may stand at several positions, as a re-added node's does.
struct Keys
{
    QStringList list;
    int add(const QString &key)
    {
        list.append(key);
        return int(list.size()) - 1;
    }
    const QString &operator()(int id) const { return list[id]; }
};

// Keys as long as a folder's entry ID, differing only at their end.
QString entryIdLike(int n)
{
    return QStringLiteral("0000000038A1BB1005E5101AA1BB08002B2A56C2%1").arg(n);
}

} // namespace

class TestKeyTable : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void steps_data();
    void steps();
    void matchesQHashOverMixedRuns_data();
    void matchesQHashOverMixedRuns();
};

void TestKeyTable::steps_data()
{
    // Each step: "+key" stores key under the next id (0, 1, ...), "-key"
    // removes it; then every key named in `expect` must be found with the
    // id it was last stored with, or not at all ("key=none").
    QTest::addColumn<QStringList>("script");
    QTest::addColumn<QStringList>("expect");
    QTest::newRow("empty table finds nothing") << QStringList{} << QStringList{"a=none"};
    QTest::newRow("one key") << QStringList{"+a"} << QStringList{"a=0", "b=none"};
    QTest::newRow("an equal key replaces the id")
        << QStringList{"+a", "+b", "+a"} << QStringList{"a=2", "b=1"};
    QTest::newRow("removed key is gone, others stay")
        << QStringList{"+a", "+b", "-a"} << QStringList{"a=none", "b=1"};
    QTest::newRow("removing a missing key changes nothing")
        << QStringList{"+a", "-z"} << QStringList{"a=0", "z=none"};
    QTest::newRow("stored again after removal")
        << QStringList{"+a", "-a", "+a"} << QStringList{"a=1"};
    QTest::newRow("case matters") << QStringList{"+Key", "+key"}
                                  << QStringList{"Key=0", "key=1", "KEY=none"};
}

void TestKeyTable::steps()
{
    QFETCH(QStringList, script);
    QFETCH(QStringList, expect);
    Keys keys;
    KeyTable table;
    for (const QString &step : script) {
        const QString key = step.mid(1);
        if (step.startsWith(QLatin1Char('+')))
            table.insert(key, keys.add(key), keys);
        else
            table.remove(key, keys);
    }
    for (const QString &check : expect) {
        const QString key = check.section(QLatin1Char('='), 0, 0);
        const QString want = check.section(QLatin1Char('='), 1);
        QCOMPARE(table.find(key, keys), want == QLatin1String("none") ? -1 : want.toInt());
    }
}

void TestKeyTable::matchesQHashOverMixedRuns_data()
{
    QTest::addColumn<int>("pool");     // distinct keys drawn from
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("reserved"); // room made before the first insert
    QTest::newRow("few keys, many removals") << 12 << 4000 << false;
    QTest::newRow("grows from empty") << 5000 << 20000 << false;
    QTest::newRow("reserved for the whole pool") << 5000 << 20000 << true;
}

void TestKeyTable::matchesQHashOverMixedRuns()
{
    QFETCH(int, pool);
    QFETCH(int, steps);
    QFETCH(bool, reserved);
    QRandomGenerator random(20261218);
    Keys keys;
    KeyTable table;
    if (reserved)
        table.reserve(pool);
    QHash<QString, int> reference;
    for (int step = 0; step < steps; ++step) {
        const QString key = entryIdLike(random.bounded(pool));
        if (random.bounded(3) == 0) {
            table.remove(key, keys);
            reference.remove(key);
        } else {
            const int id = keys.add(key);
            table.insert(key, id, keys);
            reference.insert(key, id);
        }
        QCOMPARE(table.size(), int(reference.size()));
        const QString probe = entryIdLike(random.bounded(pool));
        QCOMPARE(table.find(probe, keys), reference.value(probe, -1));
    }
    for (int i = 0; i < pool; ++i) {
        const QString key = entryIdLike(i);
        QCOMPARE(table.find(key, keys), reference.value(key, -1));
    }
    std::vector<int> ids = table.ids();
    std::sort(ids.begin(), ids.end());
    QList<int> want = reference.values();
    std::sort(want.begin(), want.end());
    QCOMPARE(QList<int>(ids.begin(), ids.end()), want);
}

QTEST_GUILESS_MAIN(TestKeyTable)
#include "tst_keytable.moc"
