// SPDX-License-Identifier: Apache-2.0
// What the tree build says about the store file it read: nothing for a
// sound store, one message naming the file and the first error for a
// damaged one (also in the event log), and once that a store in a folder
// that may not be written is open read-only.
#include "browse/browser.h"
#include "browse/keyedtree.h"
#include "platform/os/eventlog.h"
#include "platform/faults.h"
#include "tests/browse/browsetestview.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storedamage.h"
#include "tests/testlib/storefixture.h"

#include <QTest>

using namespace quillon;

namespace {

// What a row does to the store file once the fixture has installed it. None is the control: the
// same folders and the same build, which then has to pass without a message or a log entry.
enum class Damage { None, RootLoop, UnreadablePage };

} // namespace

// addColumn<Damage> and QFETCH carry the value through Qt's meta-type system, which needs this
// declaration. The macro specialises a Qt template, so it has to stand at global scope, ahead of
// the class that uses it.
Q_DECLARE_METATYPE(Damage)

class tst_StoreCondition : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        Faults::clearAll();
        m_prompter = std::make_unique<ScriptedPrompter>();
        m_installer = std::make_unique<PrompterInstaller>(*m_prompter);
    }

    void cleanup()
    {
        // The view goes before the fixture whose store it is logged on to, and the check for
        // unscripted prompts comes after both, so that one raised while they are torn down still
        // fails the test. The installer was given a reference to the prompter and is therefore
        // dropped first of those two.
        m_view.reset();
        m_fixture.reset();
        QVERIFY2(m_prompter->unexpected().isEmpty(), qPrintable(m_prompter->unexpected().join('\n')));
        m_installer.reset();
        m_prompter.reset();
        Faults::clearAll();
    }

    void damageIsSaidOnceAfterTheBuild_data()
    {
        QTest::addColumn<Damage>("damage");
        QTest::addColumn<QString>("firstError"); // empty: no message
        QTest::newRow("sound store") << Damage::None << QString();
        QTest::newRow("root folder inside a loop of parents") << Damage::RootLoop
                                                              << QStringLiteral("parent");
        QTest::newRow("unreadable page of the folder table")
            << Damage::UnreadablePage << QStringLiteral("Reading the store file failed");
    }

    void damageIsSaidOnceAfterTheBuild()
    {
        QFETCH(Damage, damage);
        QFETCH(QString, firstError);
        m_fixture = std::make_unique<StoreFixture>();
        const auto pub = m_fixture->store(QStringLiteral("Public Folders"));
        const QString sales = m_fixture->folder(pub.rootId, QStringLiteral("Sales"));
        const QString north = m_fixture->folder(sales, QStringLiteral("North"));
        // The page case needs a folder table that runs over many pages, so that zeroing the last
        // one damages a part of it; 400 long names see to that.
        const int extra = damage == Damage::UnreadablePage ? 400 : 0;
        for (int i = 0; i < extra; ++i)
            m_fixture->folder(pub.rootId, QStringLiteral("A folder with a name to fill pages %1").arg(i));
        m_fixture->install();
        // Sales is a child of the root and North a child of Sales. Making North the root's parent
        // closes the circle: root to North to Sales and back to root. This comes after install(),
        // once there is a store file to change.
        if (damage == Damage::RootLoop)
            QVERIFY(execBehindTheStore(m_fixture->storePath(),
                    QStringLiteral("UPDATE folders SET parent = (SELECT id FROM folders WHERE "
                                   "name = 'North') WHERE id = (SELECT root_folder FROM stores)")));
        if (damage == Damage::UnreadablePage)
            QVERIFY(zeroLastPageOf(m_fixture->storePath(), QStringLiteral("folders")));
        // The log may already hold entries, for instance from an earlier row, so the test compares
        // its growth: 0 for the sound store, 1 for a damaged one.
        const int logBefore = int(readEventLog().size());

        if (!firstError.isEmpty())
            m_prompter->expectMessage(PromptAnswer::Ok);
        m_view = std::make_unique<BrowseTestView>();
        m_view->logOn();
        m_view->browser().RefreshFolders();

        if (firstError.isEmpty()) {
            QVERIFY(m_prompter->prompts().isEmpty());
            QCOMPARE(int(readEventLog().size()), logBefore);
            return;
        }
        QCOMPARE(m_prompter->prompts().size(), 1);
        const RecordedPrompt &said = m_prompter->prompts().first();
        const QString start = QStringLiteral("The store file \"%1\" is damaged or cannot be read; "
                                             "the folder tree may be incomplete.\r")
                                  .arg(m_fixture->storePath());
        QVERIFY2(said.text.startsWith(start), qPrintable(said.text));
        QVERIFY2(said.text.mid(start.size()).contains(firstError), qPrintable(said.text));
        QCOMPARE(said.icon, PromptIcon::Exclamation);
        const QList<EventLogEntry> log = readEventLog();
        QCOMPARE(int(log.size()), logBefore + 1);
        QCOMPARE(log.last().type, EventType::Error);
        QCOMPARE(log.last().text, said.text);
        if (damage == Damage::RootLoop) {
            // Each folder once, in its place.
            QCOMPARE(m_view->tree()->childKeys(sales), QStringList{north});
            QVERIFY(m_view->tree()->childKeys(north).isEmpty());
        }
        // Said once: a second build of the same tree reads from memory and
        // finds nothing new.
        m_view->browser().RefreshFolders();
        QCOMPARE(m_prompter->prompts().size(), 1);
    }

    void readOnlyStoreIsSaidOnce()
    {
        m_fixture = std::make_unique<StoreFixture>();
        const auto pub = m_fixture->store(QStringLiteral("Public Folders"));
        m_fixture->folder(pub.rootId, QStringLiteral("Sales"));
        m_fixture->install();
        QVERIFY(checkpointStore(m_fixture->storePath()));
        // The fault is set after the folders have been written and the store checkpointed, so that
        // it cannot disturb the making of the fixture.
        Faults::set(QStringLiteral("Store.FolderNotWritable"),
                    MapiError(err::DiskError, QStringLiteral("Test"), QStringLiteral("read-only")));
        m_prompter->expectMessage(PromptAnswer::Ok);
        m_view = std::make_unique<BrowseTestView>();
        m_view->logOn();
        m_view->browser().RefreshFolders();
        m_view->browser().RefreshFolders();
        // The list holds one text although the tree was built twice above, so a repeated notice
        // fails here.
        QCOMPARE(m_prompter->messageTexts(), QStringList{kStoreReadOnly.arg(m_fixture->storePath())});
        QCOMPARE(m_prompter->prompts().first().icon, PromptIcon::Information);
        QCOMPARE(m_view->tree()->count() > 2, true);
    }

private:
    // Members are destroyed in reverse order, which keeps the pairs of cleanup(): the installer
    // goes before the prompter it refers to, the view before the fixture.
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<BrowseTestView> m_view;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    std::unique_ptr<PrompterInstaller> m_installer;
};

QTEST_MAIN(tst_StoreCondition)
#include "tst_storecondition.moc"
