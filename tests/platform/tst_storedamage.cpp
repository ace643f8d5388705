// SPDX-License-Identifier: Apache-2.0
// Damaged store files through the session: every folder walk ends however
// the parents are tangled, a page that cannot be read is noted instead of
// passing a shortened list off as the whole, and a store in a folder that
// may not be written is opened read-only.
#include "platform/faults.h"
#include "platform/store/session.h"
#include "platform/store/db/storedb.h"
#include "tests/testlib/storedamage.h"
#include "tests/testlib/storefixture.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

using namespace quillon;

namespace {

// More than any of the stores below holds: a walk that gets here loops.
constexpr int kWalkLimit = 1000;


QStringList folderIds(const QString &path)
{
    QStringList ids;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("ids"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT entry_id FROM folders ORDER BY id"));
            while (q.next())
                ids << q.value(0).toString();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("ids"));
    return ids;
}

// Folders reached going down from every store's root, the roots counted;
// stops at kWalkLimit.
int foldersBelowRoots(const Session &s)
{
    int seen = 0;
    for (const InfoStore &store : s.InfoStores()) {
        std::vector<Folder> pending{store.RootFolder()};
        while (!pending.empty() && seen < kWalkLimit) {
            const Folder folder = pending.back();
            pending.pop_back();
            ++seen;
            for (const Folder &child : folder.SubFolders())
                pending.push_back(child);
        }
    }
    return seen;
}

// Steps from the folder up to a folder without a parent; stops at
// kWalkLimit.
int stepsToTop(const Session &s, const QString &folderId)
{
    Folder folder = s.GetFolder(folderId, {});
    int steps = 0;
    while (!folder.ParentID().isEmpty() && steps < kWalkLimit) {
        folder = s.GetFolder(folder.ParentID(), {});
        ++steps;
    }
    return steps;
}

} // namespace

class TestStoreDamage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup() { Faults::clearAll(); }

    void folderLoopsEndEveryWalk_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<int>("reachable"); // folders below the roots, roots counted
        QTest::newRow("root folder whose parent is its grandchild")
            << "UPDATE folders SET parent = (SELECT id FROM folders WHERE name = 'North') "
               "WHERE id = (SELECT root_folder FROM stores)"
            << 4;
        QTest::newRow("two folders each the other's parent")
            << "UPDATE folders SET parent = (SELECT id FROM folders WHERE name = 'North') "
               "WHERE name = 'Sales'"
            << 2;
        QTest::newRow("folder its own parent")
            << "UPDATE folders SET parent = id WHERE name = 'North'" << 3;
    }

    void folderLoopsEndEveryWalk()
    {
        QFETCH(QString, damage);
        QFETCH(int, reachable);
        StoreFixture f;
        const auto pub = f.store(QStringLiteral("Public Folders"));
        const QString sales = f.folder(pub.rootId, QStringLiteral("Sales"));
        f.folder(sales, QStringLiteral("North"));
        f.folder(pub.rootId, QStringLiteral("HR"));
        f.install();
        QVERIFY(execBehindTheStore(f.storePath(), damage));

        Session s;
        s.Logon();
        QCOMPARE(foldersBelowRoots(s), reachable);
        for (const QString &id : folderIds(f.storePath()))
            QVERIFY2(stepsToTop(s, id) < 3, qPrintable(id));
        const std::optional<QString> damageNoted = s.takeStoreDamage();
        QVERIFY(damageNoted);
        QVERIFY2(damageNoted->contains(QStringLiteral("loop"))
                     || damageNoted->contains(QStringLiteral("has a parent")),
                 qPrintable(*damageNoted));
        // Said once: the next look finds nothing new.
        QVERIFY(!s.takeStoreDamage());
    }

    // A page of the folder table that cannot be read: the walk shows what
    // could be read and the damage is noted, with the file's name.
    void unreadablePageIsNoted()
    {
        StoreFixture f;
        const auto pub = f.store(QStringLiteral("Public Folders"));
        for (int i = 0; i < 400; ++i)
            f.folder(pub.rootId, QStringLiteral("Folder with a long name to fill pages %1").arg(i));
        f.install();
        QVERIFY(zeroLastPageOf(f.storePath(), QStringLiteral("folders")));

        Session s;
        s.Logon();
        const int seen = foldersBelowRoots(s);
        QVERIFY2(seen > 1 && seen < 401, qPrintable(QString::number(seen)));
        const std::optional<QString> damage = s.takeStoreDamage();
        QVERIFY(damage);
        QVERIFY2(damage->contains(f.storePath()), qPrintable(*damage));
    }

    void damageTheTreeReliesOnIsNoted_data()
    {
        QTest::addColumn<QString>("sql"); // %1: the mailbox, %2: Sales
        QTest::addColumn<QString>("note");
        QTest::newRow("the bindings table dropped")
            << QStringLiteral("DROP TABLE bindings")
            << QStringLiteral("The table \"bindings\" or one of its columns is missing");
        QTest::newRow("a column of the folders dropped")
            << QStringLiteral("ALTER TABLE folders DROP COLUMN creator")
            << QStringLiteral("The table \"folders\" or one of its columns is missing");
        QTest::newRow("two stores sharing one root folder")
            << QStringLiteral("UPDATE stores SET root_folder = (SELECT root_folder FROM stores "
                              "WHERE name = 'Public Folders') WHERE name = '%1'")
            << QStringLiteral("The stores \"Public Folders\" and \"Mailbox - Test User\" share "
                              "one root folder");
        QTest::newRow("a root folder of another store")
            << QStringLiteral("UPDATE stores SET root_folder = (SELECT id FROM folders WHERE "
                              "entry_id = '%2') WHERE name = '%1'")
            << QStringLiteral("The root folder of the store \"Mailbox - Test User\" belongs to the "
                              "store \"Public Folders\"");
    }

    // Each once opened with no notice at all: a store with its folders and
    // agents simply missing from the tree.
    void damageTheTreeReliesOnIsNoted()
    {
        QFETCH(QString, sql);
        QFETCH(QString, note);
        StoreFixture f;
        const auto pub = f.store(QStringLiteral("Public Folders"));
        const QString sales = f.folder(pub.rootId, QStringLiteral("Sales"));
        f.agent(sales, {.name = QStringLiteral("Auto Reply")});
        const auto mailbox = f.store(QStringLiteral("Mailbox - Test User"));
        f.folder(mailbox.rootId, QStringLiteral("Inbox"));
        f.install();
        f.release();
        QVERIFY(execBehindTheStore(f.storePath(),
                                   sql.arg(QStringLiteral("Mailbox - Test User"), sales)));

        Session s;
        s.Logon();
        try {
            foldersBelowRoots(s); // as the tree's build walks
        } catch (const MapiError &) {
        }
        const std::optional<QString> damage = s.takeStoreDamage();
        QVERIFY(damage);
        QVERIFY2(damage->contains(note), qPrintable(*damage));
    }

    // A sound store notes nothing, however much is read.
    void soundStoreNotesNothing()
    {
        StoreFixture f;
        const auto pub = f.store(QStringLiteral("Public Folders"));
        const QString sales = f.folder(pub.rootId, QStringLiteral("Sales"));
        f.agent(sales, {.name = QStringLiteral("Auto Reply"), .log = QStringLiteral("ran")});
        f.install();
        Session s;
        s.Logon();
        QCOMPARE(foldersBelowRoots(s), 2);
        QCOMPARE(s.GetFolder(sales, {}).HiddenMessages().Count(), 2);
        QVERIFY(!s.takeStoreDamage());
        QVERIFY(!s.readOnly());
    }

    // Where the folder may not be written, the store is read, and a change
    // fails with a reason that says so; the file stays as it was.
    void storeInAFolderNotWritableOpensReadOnly()
    {
        StoreFixture f;
        const auto pub = f.store(QStringLiteral("Public Folders"));
        const QString sales = f.folder(pub.rootId, QStringLiteral("Sales"));
        const QString id = f.message(sales, QStringLiteral("Hello"));
        f.install();
        QVERIFY(checkpointStore(f.storePath()));
        Faults::set(QStringLiteral("Store.FolderNotWritable"),
                    MapiError(err::DiskError, QStringLiteral("Test"), QStringLiteral("read-only")));

        Session s;
        s.Logon();
        QVERIFY(s.readOnly());
        QCOMPARE(foldersBelowRoots(s), 2);
        Message m = s.GetMessage(id);
        QCOMPARE(m.Subject(), QStringLiteral("Hello"));
        m.SetSubject(QStringLiteral("Changed"));
        try {
            m.Update();
            QFAIL("a read-only store took a change");
        } catch (const MapiError &e) {
            QCOMPARE(e.number(), err::DiskError);
            QVERIFY2(e.description().contains(QStringLiteral("read-only")),
                     qPrintable(e.description()));
        }
        Faults::clearAll();
        Session again;
        again.Logon();
        QCOMPARE(again.GetMessage(id).Subject(), QStringLiteral("Hello"));
    }
};

QTEST_GUILESS_MAIN(TestStoreDamage)
#include "tst_storedamage.moc"
