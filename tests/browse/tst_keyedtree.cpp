// SPDX-License-Identifier: Apache-2.0
// The keyed tree and its node store: the item model under Qt's model tester
// through bulk builds and single changes, the key rules, the sort order,
// full paths, expanded flags that survive a collapsed parent, the deletion
// guard and the keys the tree keeps to itself.
#include "browse/keyedtree.h"
#include "browse/keyedtreemodel.h"
#include "browse/imagelist.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace quillon;

// Most tests build the same six nodes with fill() and then use the tree by key, as its callers do.
// Where the view or model itself matters, find() turns a key into a node id and indexOfId() turns
// that into an index for Qt's own functions. Signal spies are created after fill(), so that the
// build doesn't count.
class tst_KeyedTree : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void modelPassesTesterThroughBuildsAndChanges();
    void addRefusesDuplicateKeysAndUnknownParents();
    void childrenSortByTextIgnoringCaseOnceRedrawReturns();
    void addWithRedrawOnInsertsInOrder();
    void fullPathJoinsTextsFromTheTop();
    void keyAtFollowsAddOrderAcrossRemovals();
    void copiedTreeGoesItsOwnWayAfterwards();
    void removeAsksTheGuardAndTakesTheBranch();
    void expandedFlagsOpenWhenTheParentOpens();
    void ensureNodeVisibleOpensACollapsedBranch();
    void selectedKeysFollowTheListedOrder();
    void selectByProgramIsNoClick();
    void keypadKeysKeepTheirTreeMeaning();
    void ctrlVNeverReachesTheTree();
    void releaseReportedOnlyForKeysTheTreeReceived();
    void keyboardOpensThePopupAtTheSelectedNode_data();
    void keyboardOpensThePopupAtTheSelectedNode();
    void imageListHasTheKeysOfTheRoles_data();
    void imageListHasTheKeysOfTheRoles();

private:
    // Can be called again on a filled tree. A failed QVERIFY inside it leaves only fill(), and the
    // calling test runs on.
    static void fill(KeyedTree &tree);
};

// root > store > {Inbox > {Sub}, archive, Beta}
void tst_KeyedTree::fill(KeyedTree &tree)
{
    // Redraw stays off until the last node is in, which makes this a bulk build; the children are
    // put in order when it comes back on.
    tree.setRedraw(false);
    tree.clear();
    // The arguments are parent key, own key, text, image number, tag and expanded flag. An empty
    // parent key puts the node at the top.
    QVERIFY(tree.add({}, "root", "Current User: Ann", 2, {}, true));
    QVERIFY(tree.add("root", "S", "Mailbox - Ann", 1, "SID"));
    QVERIFY(tree.add("S", "F1", "Inbox", 6, "SID", true));
    QVERIFY(tree.add("S", "F2", "archive", 6, "SID", true));
    QVERIFY(tree.add("S", "F3", "Beta", 7, "SID", true));
    // Needs F1 to exist already, since an unknown parent is refused.
    QVERIFY(tree.add("F1", "F4", "Sub", 6, "SID", true));
    tree.setRedraw(true);
}

void tst_KeyedTree::modelPassesTesterThroughBuildsAndChanges()
{
    KeyedTree tree;
    // Attached while the model is still empty, so it checks the signals and indexes of everything
    // that follows and reports a violation as a test failure.
    QAbstractItemModelTester tester(tree.nodeModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(tree);
    // Redraw is on again, so from here each call is a single change that the model has to announce
    // by itself.
    QVERIFY(tree.add("F3", "A1", "zeta agent", 19, "SID"));
    QVERIFY(tree.add("F3", "A2", "Alpha agent", 20, "SID"));
    tree.setImage("F2", 18);
    // The new text differs only in case, so the node keeps its place in the order.
    tree.setText("F2", "Archive");
    tree.setTag("A1", "other");
    tree.setExpanded("S", true);
    // F1 takes F4 with it, which brings the eight nodes back to six.
    QVERIFY(tree.remove("F1"));
    fill(tree); // a second bulk build over the first
    // The agents A1 and A2 are gone and F1 and F4 are back, so the build must have cleared the
    // tree first and freed the old keys.
    QCOMPARE(tree.count(), 6);
}

void tst_KeyedTree::addRefusesDuplicateKeysAndUnknownParents()
{
    KeyedTree tree;
    fill(tree);
    // A known key is refused even though the text and tag are new; nothing is overwritten.
    QVERIFY(!tree.add("root", "S", "Second store of the same name", 1, "SID2"));
    QVERIFY(!tree.add("missing", "X", "Orphan", 6));
    // An empty key is refused under a valid parent too, as the node could not be addressed later.
    QVERIFY(!tree.add("S", "", "No key", 6));
    QCOMPARE(tree.count(), 6);
    QCOMPARE(tree.tag("S"), QString("SID")); // the first one stays as it was
    // Asking about an unknown key is allowed and gives 0, not a failure.
    QCOMPARE(tree.image("missing"), 0);
}

void tst_KeyedTree::childrenSortByTextIgnoringCaseOnceRedrawReturns()
{
    KeyedTree tree;
    fill(tree);
    // Added as Inbox, archive, Beta. A comparison that minds case would put the capitals first and
    // give F3, F1, F2.
    QCOMPARE(tree.childKeys("S"), QStringList({"F2", "F3", "F1"})); // archive, Beta, Inbox
    const QModelIndex store = tree.nodeModel()->indexOfId(tree.nodeModel()->find("S"));
    // The rows of the model have to agree with childKeys(), since the view lists the rows.
    QCOMPARE(tree.nodeModel()->index(0, 0, store).data().toString(), QString("archive"));
    QCOMPARE(tree.nodeModel()->index(2, 0, store).data().toString(), QString("Inbox"));
}

void tst_KeyedTree::addWithRedrawOnInsertsInOrder()
{
    KeyedTree tree;
    fill(tree);
    // Created after the bulk build, so both spies see only the one add below.
    QSignalSpy inserted(tree.nodeModel(), &QAbstractItemModel::rowsInserted);
    QSignalSpy reset(tree.nodeModel(), &QAbstractItemModel::modelReset);
    QVERIFY(tree.add("S", "F5", "calendar", 6, "SID"));
    QCOMPARE(tree.childKeys("S"), QStringList({"F2", "F3", "F5", "F1"}));
    QCOMPARE(inserted.count(), 1);
    // Argument 1 of rowsInserted is the first new row. "calendar" sorts after archive (0) and Beta
    // (1), so it lands in row 2 and pushes Inbox to row 3.
    QCOMPARE(inserted.first().at(1).toInt(), 2);
    // A reset would also show the right order, but it makes a view forget its selection and its
    // open branches.
    QCOMPARE(reset.count(), 0);
}

void tst_KeyedTree::fullPathJoinsTextsFromTheTop()
{
    KeyedTree tree;
    fill(tree);
    // Texts are joined, not keys, with a backslash between levels and none at either end.
    QCOMPARE(tree.fullPath("F4"), QString("Current User: Ann\\Mailbox - Ann\\Inbox\\Sub"));
    QCOMPARE(tree.fullPath("root"), QString("Current User: Ann"));
    QCOMPARE(tree.parentKey("F4"), QString("F1"));
    // A top node has no parent, which reads as an empty key; an unknown node likewise has an empty
    // path.
    QCOMPARE(tree.parentKey("root"), QString());
    QCOMPARE(tree.fullPath("missing"), QString());
}

void tst_KeyedTree::keyAtFollowsAddOrderAcrossRemovals()
{
    KeyedTree tree;
    fill(tree);
    // Positions count from 1.
    QCOMPARE(tree.keyAt(1), QString("root"));
    QCOMPARE(tree.keyAt(3), QString("F1")); // add order, not display order
    QVERIFY(tree.remove("F2"));
    QCOMPARE(tree.count(), 5);
    // F2 was fourth. The nodes behind it close the gap: F3 moves from 5 to 4 and F4 from 6 to 5,
    // which leaves position 6 empty.
    QCOMPARE(tree.keyAt(4), QString("F3"));
    QCOMPARE(tree.keyAt(5), QString("F4"));
    QCOMPARE(tree.keyAt(6), QString());
    QCOMPARE(tree.keyAt(0), QString());
}

// The picker's tree is a copy of the main tree's nodes that shares its key
// table: what either tree changes afterwards stays its own.
void tst_KeyedTree::copiedTreeGoesItsOwnWayAfterwards()
{
    KeyedTree source;
    KeyedTree mirror;
    // Watches the mirror, the tree whose model takes the copied nodes.
    QAbstractItemModelTester tester(mirror.nodeModel(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    fill(source);
    mirror.nodeModel()->copyNodesFrom(*source.nodeModel());
    QCOMPARE(mirror.count(), 6);
    QCOMPARE(mirror.childKeys("S"), QStringList({"F2", "F3", "F1"}));
    QCOMPARE(mirror.fullPath("F4"), QString("Current User: Ann\\Mailbox - Ann\\Inbox\\Sub"));

    // The add goes to the source alone, so the mirror must not learn the key, although both
    // started from one key table.
    QVERIFY(source.add("F3", "A1", "agent", 19, "SID"));
    QVERIFY(!mirror.contains("A1"));
    // Takes F1 and F4 out of the source, while the mirror goes on finding both with their old
    // texts.
    QVERIFY(source.remove("F1"));
    QVERIFY(!source.contains("F4"));
    QCOMPARE(mirror.text("F4"), QString("Sub"));
    // A key removed from one tree can be added to it again.
    QVERIFY(source.add("S", "F1", "Inbox again", 6, "SID"));
    QCOMPARE(source.text("F1"), QString("Inbox again"));
    QCOMPARE(mirror.text("F1"), QString("Inbox"));
    // F2 came with the copy, so the mirror treats it as a duplicate just as if it had been added
    // there.
    QVERIFY(!mirror.add("S", "F2", "Duplicate", 6, "SID"));
    QVERIFY(mirror.add("S", "F9", "New in the copy", 6, "SID"));
    QVERIFY(!source.contains("F9"));
    mirror.setImage("F2", 18);
    mirror.setTag("F3", "other");
    QCOMPARE(source.image("F2"), 6);
    QCOMPARE(source.tag("F3"), QString("SID"));
    QCOMPARE(mirror.tag("F3"), QString("other"));
    // Reads the tag through the model's role as well, which must give the same value as tag().
    QCOMPARE(mirror.nodeModel()->indexOfId(mirror.nodeModel()->find("F3"))
                 .data(KeyedTreeModel::TagRole).toString(), QString("other"));
    // The source went from 6 to 7 with A1, to 5 without F1 and F4, and to 6 with the new F1. The
    // mirror gained only F9.
    QCOMPARE(source.count(), 6);
    QCOMPARE(mirror.count(), 7);
}

void tst_KeyedTree::removeAsksTheGuardAndTakesTheBranch()
{
    KeyedTree tree;
    fill(tree);
    bool refuse = true;
    QStringList asked;
    // The slot runs inside remove(), before anything is deleted, so the value written through the
    // pointer can still stop the deletion.
    connect(&tree, &KeyedTree::beforeNodeDelete, &tree, [&](const QString &key, bool *cancel) {
        asked.append(key);
        *cancel = refuse;
    });
    QSignalSpy removed(&tree, &KeyedTree::nodeRemoved);
    QVERIFY(!tree.remove("F1"));
    // A refusal keeps the whole branch, and no nodeRemoved is sent for it.
    QVERIFY(tree.contains("F4"));
    QCOMPARE(removed.count(), 0);

    refuse = false;
    QVERIFY(tree.remove("F1"));
    QVERIFY(!tree.contains("F1"));
    QVERIFY(!tree.contains("F4")); // the node below went with it
    // The guard was asked once for each remove() call and only about the node named in it, not
    // about F4 below.
    QCOMPARE(asked, QStringList({"F1", "F1"}));
    // One signal stands for the whole branch, though two nodes went.
    QCOMPARE(removed.count(), 1);
    QVERIFY(tree.add("S", "F4", "Sub again", 6, "SID")); // its key is free again
}

void tst_KeyedTree::expandedFlagsOpenWhenTheParentOpens()
{
    KeyedTree tree;
    tree.resize(300, 400);
    fill(tree);
    // Looks the index up afresh on each call, because a plain QModelIndex should not be kept
    // across changes to the model.
    const auto index = [&](const QString &key) {
        return tree.nodeModel()->indexOfId(tree.nodeModel()->find(key));
    };
    QVERIFY(tree.isExpanded(index("root")));
    QVERIFY(!tree.isExpanded(index("S")));     // stores are added collapsed
    // isNodeExpanded() answers from the node's own flag, which can be set while a closed parent
    // hides the node; isExpanded() is the view's state.
    QVERIFY(tree.isNodeExpanded("F1"));        // flagged although hidden
    QVERIFY(!tree.isNodeShown("F1"));

    // Uses the view's own expand(), not setExpanded(), so the tree must react to the view and open
    // F1 from its flag.
    tree.expand(index("S")); // as the user opening the store
    QVERIFY(tree.isExpanded(index("F1")));
    QVERIFY(tree.isNodeShown("F4"));
    QVERIFY(tree.visualRect(index("F4")).isValid());

    tree.collapse(index("F1"));
    // A collapse in the view has to reach the flag. If it didn't, opening the store again below
    // would bring F1 back open.
    QVERIFY(!tree.isNodeExpanded("F1"));
    tree.collapse(index("S"));
    tree.expand(index("S"));
    QVERIFY(!tree.isExpanded(index("F1"))); // the user's collapse is kept
}

void tst_KeyedTree::ensureNodeVisibleOpensACollapsedBranch()
{
    KeyedTree tree;
    // F4 is the sixth row listed, so in a view this low it has to be scrolled to as well as
    // uncovered.
    tree.resize(300, 60);
    fill(tree);
    // Closes F1 as well, so two levels, S and F1, have to open before F4 can show.
    tree.setExpanded("F1", false);
    tree.ensureNodeVisible("F4");
    QVERIFY(tree.isNodeShown("F4"));
    QVERIFY(tree.isNodeExpanded("S"));
    const QModelIndex f4 = tree.nodeModel()->indexOfId(tree.nodeModel()->find("F4"));
    // It is enough that part of the row lies inside the viewport.
    QVERIFY(tree.viewport()->rect().intersects(tree.visualRect(f4)));
}

void tst_KeyedTree::selectedKeysFollowTheListedOrder()
{
    KeyedTree tree;
    fill(tree);
    tree.setMultiSelect(true);
    tree.ensureNodeVisible("F4");
    const auto index = [&](const QString &key) {
        return tree.nodeModel()->indexOfId(tree.nodeModel()->find(key));
    };
    auto *selection = tree.selectionModel();
    // Selected from bottom to top on purpose: the result must follow the order on screen, S, F2,
    // F4, and not the order of selection.
    selection->select(index("F4"), QItemSelectionModel::Select);
    selection->select(index("F2"), QItemSelectionModel::Select);
    selection->select(index("S"), QItemSelectionModel::Select);
    QCOMPARE(tree.selectedKeys(), QStringList({"S", "F2", "F4"}));
}

void tst_KeyedTree::selectByProgramIsNoClick()
{
    KeyedTree tree;
    fill(tree);
    QSignalSpy clicked(&tree, &KeyedTree::nodeClicked);
    tree.ensureNodeVisible("F3");
    tree.select("F3");
    QCOMPARE(tree.selectedKey(), QString("F3"));
    QCOMPARE(clicked.count(), 0);
    // An unknown key leaves the present selection alone instead of clearing it.
    tree.select("missing");
    QCOMPARE(tree.selectedKey(), QString("F3"));

    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.setFocus();
    QTest::keyClick(&tree, Qt::Key_Up);
    // Moving by keyboard counts as a click, unlike the two select() calls above, which sent
    // nothing.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked.first().first().toString(), QString("F2")); // "archive" is listed above "Beta"
}

void tst_KeyedTree::keypadKeysKeepTheirTreeMeaning()
{
    KeyedTree tree;
    fill(tree);
    // fill() flags F1 as expanded. Clearing that flag shows that Plus opens the one node and
    // Asterisk all levels.
    tree.setExpanded("F1", false);
    tree.select("S");
    QTest::keyClick(&tree, Qt::Key_Plus, Qt::KeypadModifier);
    QVERIFY(tree.isNodeExpanded("S"));
    QVERIFY(!tree.isExpanded(tree.indexOfKey("F1")));
    QTest::keyClick(&tree, Qt::Key_Minus, Qt::KeypadModifier);
    QVERIFY(!tree.isNodeExpanded("S"));
    // F1 is closed by its own flag here, so Asterisk has to set the flag and not just open S.
    QTest::keyClick(&tree, Qt::Key_Asterisk, Qt::KeypadModifier); // everything below
    QVERIFY(tree.isNodeExpanded("S"));
    QVERIFY(tree.isNodeExpanded("F1"));
    QVERIFY(tree.isExpanded(tree.indexOfKey("F1")));
    QVERIFY(tree.isNodeShown("F4"));
}

void tst_KeyedTree::ctrlVNeverReachesTheTree()
{
    KeyedTree tree;
    fill(tree);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, "\x16");
    // Events start out accepted; without this the last check would pass even if the key went
    // unhandled.
    press.ignore();
    QApplication::sendEvent(&tree, &press);
    QVERIFY(press.isAccepted());
}

void tst_KeyedTree::releaseReportedOnlyForKeysTheTreeReceived()
{
    KeyedTree tree;
    fill(tree);
    QSignalSpy released(&tree, &KeyedTree::keyReleased);
    // A release without its press, as the tree gets when something else, such as a menu shortcut,
    // has taken the press.
    QKeyEvent lonelyRelease(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
    QApplication::sendEvent(&tree, &lonelyRelease);
    QCOMPARE(released.count(), 0);

    // keyClick sends press and release together, so this time the tree has seen both.
    QTest::keyClick(&tree, Qt::Key_F5);
    QCOMPARE(released.count(), 1);
    QCOMPARE(released.first().first().toInt(), int(Qt::Key_F5));
}

void tst_KeyedTree::keyboardOpensThePopupAtTheSelectedNode_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("opens");
    QTest::newRow("Menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
    QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier) << true;
    QTest::newRow("F10 alone") << int(Qt::Key_F10) << int(Qt::NoModifier) << false;
    // Shift must be the only modifier: Ctrl on top of it makes it another key combination.
    QTest::newRow("Ctrl+Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier | Qt::ControlModifier) << false;
}

void tst_KeyedTree::keyboardOpensThePopupAtTheSelectedNode()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, opens);
    KeyedTree tree;
    fill(tree);
    tree.resize(300, 300);
    tree.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tree));
    tree.select("F3");
    QSignalSpy popup(&tree, &KeyedTree::rightButtonReleased);
    QTest::keyClick(&tree, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(popup.count(), opens ? 1 : 0);
    if (opens) {
        const QRect node = tree.visualRect(tree.indexOfKey("F3"));
        // The signal carries a global position, while visualRect() is in viewport coordinates.
        const QPoint at = tree.viewport()->mapFromGlobal(popup.first().first().toPoint());
        // QRect::bottom() is top + height - 1, so the extra 1 also admits the point just under the
        // row: with top 40 and height 20, y may be 40 to 60.
        QVERIFY2(at.y() >= node.top() && at.y() <= node.bottom() + 1, "the menu opens by the selected node");
    }
}

void tst_KeyedTree::imageListHasTheKeysOfTheRoles_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::newRow("store") << 1 << "imgMapiFolder";
    QTest::newRow("root has none") << 2 << "";
    // An empty key marks an image number without a name; the icon itself must still exist.
    QTest::newRow("folder without agents has none") << 6 << "";
    QTest::newRow("unused open folder") << 8 << "imgFolder";
    QTest::newRow("contact") << 10 << "imgContact";
    QTest::newRow("read mail") << 17 << "imgMailRead";
    QTest::newRow("no rights") << 18 << "imgGreyFolder";
    QTest::newRow("script agent") << 19 << "imgScript";
    QTest::newRow("routing agent") << 20 << "imgRoute";
    QTest::newRow("other agent") << 21 << "imgClip";
}

void tst_KeyedTree::imageListHasTheKeysOfTheRoles()
{
    QFETCH(int, index);
    QFETCH(QString, key);
    QCOMPARE(ImageList::key(index), key);
    // Several numbers share the empty key, 2 and 6 among them, so only a real key can be turned
    // back into its number.
    if (!key.isEmpty())
        QCOMPARE(ImageList::indexOf(key), index);
    QVERIFY(!ImageList::instance().icon(index).isNull());
    // 22 is one past the highest number in the rows above and must give a null icon.
    QVERIFY(ImageList::instance().icon(22).isNull());
}

QTEST_MAIN(tst_KeyedTree)
#include "tst_keyedtree.moc"
