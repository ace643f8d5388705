// SPDX-License-Identifier: Apache-2.0
// The folder picker: its window's parts, OK on the root, on a folder
// without rights and on an ordinary folder, Cancel, Ctrl+V and the refusal
// of every node deletion.
#include "browse/frmfolder.h"
#include "browse/keyedtree.h"
#include "tests/testlib/scriptedprompter.h"
#include "ui/nodekinds.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace quillon;

// Every test starts with a new, visible picker over the same five nodes. It selects a node,
// presses a button or key, and then reads what the caller of the dialog would see: entryID,
// storeID, whether the window is still open, and the messages that the scripted prompter recorded.
class tst_frmFolder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void windowHasItsNamedParts();
    void okOnTheRootEmptiesTheResultAndStaysOpen();
    void okOnAFolderWithoutRightsSaysSoAndStaysOpen();
    void okOnAFolderTakesItsKeyAndTag_data();
    void okOnAFolderTakesItsKeyAndTag();
    void cancelEmptiesTheResult();
    void ctrlVIsSwallowed();
    void nodesAreNeverDeleted();

private:
    std::unique_ptr<frmFolder> m_picker;
    std::unique_ptr<ScriptedPrompter> m_prompter;
    // Built from a reference to *m_prompter, so it must not outlive that object; cleanup() resets
    // it first.
    std::unique_ptr<PrompterInstaller> m_installer;
};

// The prompter is installed before the picker exists, so that a message from any later step goes
// to the script and not to a real box that would block the test.
void tst_frmFolder::init()
{
    m_prompter = std::make_unique<ScriptedPrompter>();
    m_installer = std::make_unique<PrompterInstaller>(*m_prompter);
    m_picker = std::make_unique<frmFolder>();
    KeyedTree *tree = m_picker->tree();
    // With redraw off the nodes go in as one bulk build. Parents are added before their children,
    // because the tree refuses a node whose parent key it doesn't know.
    tree->setRedraw(false);
    tree->add({}, "root", "Current User: Ann", node::Root, {}, true);
    // A store uses its name as key and text alike, and carries the store ID as its tag.
    tree->add("root", "Mailbox - Ann", "Mailbox - Ann", node::Store, "SID");
    tree->add("Mailbox - Ann", "F-INBOX", "Inbox", node::FolderNoAgents, "SID", true);
    tree->add("Mailbox - Ann", "F-SALES", "Sales", node::FolderWithAgents, "SID", true);
    tree->add("Mailbox - Ann", "F-HR", "HR", node::FolderNoRights, "SID", true);
    tree->setRedraw(true);
    m_picker->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_picker.get()));
}

void tst_frmFolder::cleanup()
{
    // The picker goes first, while the scripted prompter is still in place to catch a message, and
    // the prompter goes last because the installer refers to it.
    m_picker.reset();
    m_installer.reset();
    m_prompter.reset();
}

void tst_frmFolder::windowHasItsNamedParts()
{
    QCOMPARE(m_picker->objectName(), QString("frmFolder"));
    QCOMPARE(m_picker->findChild<KeyedTree *>("treOutl"), m_picker->tree());
    auto *ok = m_picker->findChild<QPushButton *>("cmdOK");
    QVERIFY(ok && ok->isDefault());
    QVERIFY(m_picker->findChild<QPushButton *>("cmdCancel"));
    for (const char *name : {"lblEntryID", "lblStoreID"}) {
        auto *label = m_picker->findChild<QLabel *>(name);
        QVERIFY(label);
        // This says something only because init() has shown the window: children of a hidden
        // window are never visible.
        QVERIFY(!label->isVisible());
    }
}

void tst_frmFolder::okOnTheRootEmptiesTheResultAndStaysOpen()
{
    // An ordinary folder is accepted first, so that there is a result for the root to empty.
    // Without this step the empty strings below would also be found in a picker that does nothing.
    m_picker->tree()->select("F-INBOX");
    m_picker->cmdOK_Click();
    QVERIFY(!m_picker->isVisible());
    m_picker->show();
    m_picker->tree()->select("root");
    QTest::mouseClick(m_picker->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    QCOMPARE(m_picker->entryID(), QString());
    QCOMPARE(m_picker->storeID(), QString());
    QVERIFY(m_picker->isVisible());
    // The root is turned down silently, unlike the folder without rights.
    QVERIFY(m_prompter->prompts().isEmpty());
}

void tst_frmFolder::okOnAFolderWithoutRightsSaysSoAndStaysOpen()
{
    m_picker->tree()->select("F-HR");
    // The answer is queued before the click, because the message is asked and answered while the
    // click is being handled.
    m_prompter->expectMessage(PromptAnswer::Ok);
    QTest::mouseClick(m_picker->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    QCOMPARE(m_prompter->messageTexts(), QStringList({"You do not have permissions in this folder."}));
    QCOMPARE(m_prompter->last().icon, PromptIcon::Information);
    QVERIFY(m_picker->isVisible());
    // No OK has succeeded in this test, so the ID must still be empty.
    QCOMPARE(m_picker->entryID(), QString());
}

void tst_frmFolder::okOnAFolderTakesItsKeyAndTag_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("storeId");
    QTest::newRow("folder without agents") << "F-INBOX" << "SID";
    QTest::newRow("folder with agents") << "F-SALES" << "SID";
    QTest::newRow("store: its key is the store's name") << "Mailbox - Ann" << "SID";
}

void tst_frmFolder::okOnAFolderTakesItsKeyAndTag()
{
    QFETCH(QString, key);
    QFETCH(QString, storeId);
    // Created before the click, since a spy records only what is emitted after it exists.
    QSignalSpy accepted(m_picker.get(), &QDialog::accepted);
    m_picker->tree()->select(key);
    QTest::mouseClick(m_picker->findChild<QPushButton *>("cmdOK"), Qt::LeftButton);
    // The node's key becomes the entry ID and its tag the store ID, so F-INBOX yields "F-INBOX"
    // and "SID".
    QCOMPARE(m_picker->entryID(), key);
    QCOMPARE(m_picker->storeID(), storeId);
    QVERIFY(!m_picker->isVisible());
    QCOMPARE(accepted.count(), 1);
}

void tst_frmFolder::cancelEmptiesTheResult()
{
    m_picker->tree()->select("F-INBOX");
    // Leaves a stored result behind, which Cancel then has to wipe. A hidden picker keeps its last
    // result until the next OK or Cancel.
    m_picker->cmdOK_Click();
    QCOMPARE(m_picker->entryID(), QString("F-INBOX"));
    m_picker->show();
    QSignalSpy rejected(m_picker.get(), &QDialog::rejected);
    QTest::mouseClick(m_picker->findChild<QPushButton *>("cmdCancel"), Qt::LeftButton);
    QCOMPARE(m_picker->entryID(), QString());
    QCOMPARE(m_picker->storeID(), QString());
    QVERIFY(!m_picker->isVisible());
    QCOMPARE(rejected.count(), 1);

    // Esc is the cancel button too.
    m_picker->tree()->select("F-SALES");
    // F-SALES is stored anew, so the empty ID after Esc can't be left over from the Cancel click
    // above.
    m_picker->cmdOK_Click();
    m_picker->show();
    QTest::keyClick(m_picker.get(), Qt::Key_Escape);
    QCOMPARE(m_picker->entryID(), QString());
}

void tst_frmFolder::ctrlVIsSwallowed()
{
    // The key is sent to the window and to the tree in turn, as either of them may have the focus.
    for (QWidget *target : {static_cast<QWidget *>(m_picker.get()), static_cast<QWidget *>(m_picker->tree())}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
        // A new event counts as accepted. Clearing the flag first makes the check below depend on
        // a widget really taking the key.
        press.ignore();
        QApplication::sendEvent(target, &press);
        QVERIFY(press.isAccepted());
    }
    QVERIFY(m_picker->isVisible());
}

void tst_frmFolder::nodesAreNeverDeleted()
{
    QVERIFY(!m_picker->tree()->remove("F-SALES"));
    QVERIFY(!m_picker->tree()->remove("root"));
    // The root, the store and the three folders are all still there after both refusals, one for a
    // leaf and one for the top of the tree.
    QCOMPARE(m_picker->tree()->count(), 5);
}

QTEST_MAIN(tst_frmFolder)
#include "tst_frmfolder.moc"
