// SPDX-License-Identifier: Apache-2.0
// Save Script against real I/O errors: the Nth write, sync or open of the
// store file fails as on a full disk or a failing device, for every N the
// save reaches. After each: the file passes its check, it holds the last
// script the program said it saved and nothing of the failed one, the user
// was told, and the pane still holds the text, marked changed, so the next
// save stores it.
#include "platform/store/db/storedb.h"
#include "scriptharness.h"
#include "shell/frmmain.h"
#include "tests/testlib/faultyvfs.h"

#include <QAction>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

#include <sqlite3.h>

using namespace quillon;

class TestSaveFaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { FaultyVfs::install(); }
    void cleanup() { FaultyVfs::disarm(); }

    void everyFailurePointKeepsTheEdit_data()
    {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("reached"); // a save always makes such a call
        // With the write-ahead log a commit writes but need not sync, and the
        // files are open already: those sweeps may end at once.
        QTest::newRow("disk full at a write") << int(FaultyVfs::Write) << SQLITE_FULL << true;
        QTest::newRow("device error at a write") << int(FaultyVfs::Write) << SQLITE_IOERR << true;
        QTest::newRow("device error at a sync") << int(FaultyVfs::Sync) << SQLITE_IOERR << false;
        QTest::newRow("a file that cannot be opened") << int(FaultyVfs::Open) << SQLITE_IOERR << false;
    }

    void everyFailurePointKeepsTheEdit()
    {
        QFETCH(int, operation);
        QFETCH(int, code);
        QFETCH(bool, reached);
        ScriptHarness h;
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        const QString path = h.store().storePath();
        const QString fileName = QFileInfo(path).fileName();
        const auto save = [&h] { h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger(); };
        QString acknowledged = h.storedScript(h.agentId());

        int n = 1;
        for (;; ++n) {
            QVERIFY2(n < 200, "the save never got past its faults");
            const QString text = StoreFixture::script(QStringLiteral("Sub Round%1\nEnd Sub").arg(n));
            h.pane().setPlainText(text);
            h.prompts().clear();
            h.prompts().expectMessage(PromptAnswer::Ok);
            FaultyVfs::arm(FaultyVfs::Operation(operation), n, code, true, fileName);
            save();
            const bool fired = FaultyVfs::fired();
            FaultyVfs::disarm();

            QCOMPARE(StoreDb::open(path, QString())->integrityReport(), QStringList());
            if (!fired) {
                // The save reached its end before the Nth call: done.
                QVERIFY(h.prompts().messageTexts().isEmpty());
                QVERIFY(!h.window().selection().blnPreviewDirty());
                QCOMPARE(h.storedScript(h.agentId()), text);
                break;
            }
            const QStringList told = h.prompts().messageTexts();
            QCOMPARE(told.size(), 1);
            QVERIFY2(told.first().startsWith(QStringLiteral("Error# ")), qPrintable(told.first()));
            QCOMPARE(h.storedScript(h.agentId()), acknowledged);
            QVERIFY(h.window().selection().blnPreviewDirty());
            QCOMPARE(h.pane().toPlainText(), text);

            // The disk has room again: the next save stores the kept text.
            h.prompts().clear();
            save();
            QVERIFY(h.prompts().messageTexts().isEmpty());
            QVERIFY(!h.window().selection().blnPreviewDirty());
            QCOMPARE(h.storedScript(h.agentId()), text);
            acknowledged = text;
        }
        if (reached)
            QVERIFY2(n > 1, "no call of the kind failed");
    }
};

QTEST_MAIN(TestSaveFaults)
#include "tst_savefaults.moc"
