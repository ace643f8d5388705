// SPDX-License-Identifier: Apache-2.0
// The browsing rules that need no window: the help texts by node kind and
// path, the folder display path, and the mail client's folder path.
#include "browse/folderpaths.h"
#include "browse/nodeimages.h"
#include "browse/nodeselection.h"
#include "platform/outlook/outlook.h"
#include "platform/store/proptags.h"
#include "tests/testlib/storefixture.h"
#include "ui/nodekinds.h"

#include <QTest>

using namespace quillon;

namespace {
// The paths in the tables start with "Current User: " plus this name, 14 + 9 = 23 characters, and
// both the Favorites rule and the prefix stripping depend on it.
const QString kUser = QStringLiteral("Ann Admin");
// Expected for two pictures, 7 and 18. The comparison is exact, so the \r\n line break counts.
const QString kFavoritesText = QStringLiteral(
    "Cannot view agents under Favorites.\r\nNavigate to the source folder to view agents.");
} // namespace

// Qt Test runs each private slot as a test and pairs it with the slot of the same name plus _data,
// which supplies its rows. Renaming one without the other breaks the pairing.
class tst_BrowseRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpTextByKindAndPath_data();
    void helpTextByKindAndPath();
    void agentImageByHandlerField_data();
    void agentImageByHandlerField();
    void stripUserPrefix_data();
    void stripUserPrefix();
    void outlookFolderPathRunsFromTheTopFolder();
};

void tst_BrowseRules::helpTextByKindAndPath_data()
{
    // Column names and types must match the QFETCH calls in the test function, which look them up
    // by name at run time.
    QTest::addColumn<int>("image");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("treeChecked");
    QTest::addColumn<QString>("text"); // "(unchanged)" for no text

    const QString favorites = "Current User: Ann Admin\\Public Folders\\Favorites\\Sales";
    const QString plain = "Current User: Ann Admin\\Public Folders\\Sales";
    const QString root = "* on numeric keypad expands all nodes below selection.\r\n"
                         "- collapses selected node.\r\n+ expands selected node.";

    QTest::newRow("folder with agents") << 7 << plain << true << "Select an agent below this node.";
    QTest::newRow("folder with agents under Favorites") << 7 << favorites << true << kFavoritesText;
    // The Favorites text depends on the whole prefix including kUser, so the same folder below
    // Bob's root gets the ordinary text.
    QTest::newRow("Favorites of another user's root")
        << 7 << "Current User: Bob\\Public Folders\\Favorites\\Sales" << true
        << "Select an agent below this node.";
    QTest::newRow("favorites in lower case is no match")
        << 7 << "Current User: Ann Admin\\Public Folders\\favorites\\Sales" << true
        << "Select an agent below this node.";
    // Picture 6 keeps its own text even on the Favorites path, unlike 7 and 18.
    QTest::newRow("folder without agents, even under Favorites")
        << 6 << favorites << true << "No agents installed.";
    QTest::newRow("root") << 2 << "Current User: Ann Admin" << true << root;
    // With the tree hidden, the hint is appended to the normal root text after a blank line and
    // does not replace it.
    QTest::newRow("root, tree hidden")
        << 2 << "Current User: Ann Admin" << false
        << root + "\r\n\r\nSelect View Folder Tree command to view folders.";
    QTest::newRow("store") << 1 << "Current User: Ann Admin\\Public Folders" << true
                           << "Cannot install agents in this folder.";
    QTest::newRow("no rights") << 18 << plain << true << "You do not have permissions in this folder.";
    QTest::newRow("no rights under Favorites") << 18 << favorites << true << kFavoritesText;
    QTest::newRow("unused picture") << 8 << plain << true << "(unchanged)";
    QTest::newRow("image unreadable") << 0 << plain << true << "(unchanged)";
}

void tst_BrowseRules::helpTextByKindAndPath()
{
    QFETCH(int, image);
    QFETCH(QString, path);
    QFETCH(bool, treeChecked);
    QFETCH(QString, text);
    const std::optional<QString> help = helpText(image, path, kUser, treeChecked);
    // A missing text becomes "(unchanged)", so the rows for pictures 8 and 0 would fail if
    // helpText returned an empty string instead of no value.
    QCOMPARE(help.value_or("(unchanged)"), text);
}

void tst_BrowseRules::agentImageByHandlerField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("image");
    QTest::newRow("script handler") << kScriptHandlerHex << int(node::ScriptAgent);
    QTest::newRow("routing handler") << kRoutingHandlerHex << int(node::RoutingAgent);
    // Matching is case-sensitive on the hex text: the lowered constant falls through to
    // OtherAgent, as do the braced form and an empty field.
    QTest::newRow("script handler in lower case") << kScriptHandlerHex.toLower() << int(node::OtherAgent);
    QTest::newRow("class ID in its braced form")
        << QString("{69E54151-B371-11D0-BCD9-00AA00C1AB1C}") << int(node::OtherAgent);
    QTest::newRow("empty field") << QString() << int(node::OtherAgent);
}

void tst_BrowseRules::agentImageByHandlerField()
{
    QFETCH(QString, field);
    QFETCH(int, image);
    QCOMPARE(agentImageForHandler(field), image);
}

void tst_BrowseRules::stripUserPrefix_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("folder") << "Current User: Ann Admin\\Mailbox - Ann Admin\\Inbox" << kUser
                            << "\\Mailbox - Ann Admin\\Inbox";
    QTest::newRow("root alone") << "Current User: Ann Admin" << kUser << "";
    QTest::newRow("empty path") << "" << kUser << "";
    // "Short" has 5 characters, fewer than the 23 to be removed, and the result is an empty
    // string.
    QTest::newRow("shorter than the root's text") << "Short" << kUser << "";
    // "Bob Smith" and "Ann Admin" both have 9 characters, so 14 + 9 = 23 are cut and "\Sales"
    // remains although the names differ.
    QTest::newRow("counts characters, not the text itself")
        << "Current User: Bob Smith\\Sales" << "Ann Admin" << "\\Sales";
}

void tst_BrowseRules::stripUserPrefix()
{
    QFETCH(QString, path);
    QFETCH(QString, user);
    QFETCH(QString, stripped);
    QCOMPARE(StripUserPrefix(path, user), stripped);
}

void tst_BrowseRules::outlookFolderPathRunsFromTheTopFolder()
{
    StoreFixture f;
    const auto pub = f.store("Public Folders");
    // Each call returns the ID that the next one takes as its parent, so the tree has to be built
    // from the top down.
    const QString all = f.folder(pub.rootId, "All Public Folders");
    const QString sales = f.folder(all, "Sales");
    const QString orders = f.folder(sales, "Orders");
    f.install();
    auto client = OutlookApplication::create();
    OutlookNamespace *ns = client->GetNamespace("MAPI");
    ns->Logon({}, {}, false, false);
    // The folder's ID goes first, then the ID of its store. The expected path opens with the
    // store's name, and each level has a leading backslash.
    QCOMPARE(OutlookFolderPath(ns->GetFolderFromID(orders, pub.id)),
             QString("\\Public Folders\\All Public Folders\\Sales\\Orders"));
    QCOMPARE(OutlookFolderPath(ns->GetFolderFromID(pub.rootId, pub.id)), QString("\\Public Folders"));
    // A default-constructed folder stands for no folder and gives an empty path, without even a
    // lone backslash.
    QCOMPARE(OutlookFolderPath(OutlookFolder()), QString());
}

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the definition.
QTEST_MAIN(tst_BrowseRules)
#include "tst_browserules.moc"
