// SPDX-License-Identifier: Apache-2.0
// The Script History command on a real store: where its menu item sits and
// when it is on, the window listing the kept versions newest first with who,
// when, size and what changed, the differences of one or two chosen rows,
// and Restore going through the normal save, which keeps the replaced
// script as a version in turn.
#include "scriptharness.h"

#include "agents/scriptversions.h"
#include "modaldriver.h"
#include "platform/generaldate.h"
#include "scripts/frmscripthistory.h"
#include "scripts/scriptdiffdialog.h"
#include "scripts/scripthistorycommand.h"
#include "shell/frmmain.h"
#include "ui/commandnames.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace quillon;

namespace {

const QString kFirst = StoreFixture::script(QStringLiteral("Sub Hello\nEnd Sub"));
const QString kSecond = StoreFixture::script(QStringLiteral("Sub Hello\n  Beep\nEnd Sub"));
const QString kThird = StoreFixture::script(QStringLiteral("Sub Goodbye\n  Beep\nEnd Sub"));

// n numbered lines, each ended by a line feed.
QString numberedLines(const QString &prefix, int n)
{
    QString text;
    for (int i = 0; i < n; ++i)
        text += prefix + QString::number(i) + QLatin1Char('\n');
    return text;
}

ScriptVersion version(int number, const QString &text)
{
    ScriptVersion v;
    v.number = number;
    v.text = text;
    v.user = StoreFixture::kDefaultUser;
    v.size = int(text.toUtf8().size());
    return v;
}

QStringList rowTexts(const QTreeWidget *view, int column)
{
    QStringList out;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        out << view->topLevelItem(i)->text(column);
    return out;
}

} // namespace

Q_DECLARE_METATYPE(QList<quillon::PromptAnswer>)

class tst_ScriptHistory : public QObject
{
    Q_OBJECT

    static QAction *historyItem(ScriptHarness &h)
    {
        return h.window().findChild<QAction *>(cmd::mnuFileScriptHistory);
    }

    // Saves kSecond, then kThird, from the pane: two versions kept.
    static void saveTwice(ScriptHarness &h)
    {
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        for (const QString &text : {kSecond, kThird}) {
            h.pane().setPlainText(text);
            h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        }
        QCOMPARE(h.storedScript(h.agentId()), kThird);
    }

    static std::vector<ScriptVersion> versions(ScriptHarness &h)
    {
        return readScriptVersions(*h.globals().gSession, h.agentId(), h.storeId());
    }

private Q_SLOTS:
    void cleanup() { ModalDriver::clear(); }

    void itemFollowsAgentPropertiesAndIsOnForAgentsOnly()
    {
        ScriptHarness h;
        START_HARNESS(h);
        QAction *item = historyItem(h);
        QVERIFY(item);
        QCOMPARE(item->text(), QStringLiteral("Script &History..."));
        QCOMPARE(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+H")));
        auto *file = h.window().findChild<QMenu *>(QStringLiteral("mnuFile"));
        const QList<QAction *> items = file->actions();
        const qsizetype at = items.indexOf(item);
        QVERIFY(at > 0);
        QCOMPARE(items[at - 1]->objectName(), QStringLiteral("mnuFileAgentProperties"));
        // No other command of the window answers the same keys.
        for (QAction *other : h.window().findChildren<QAction *>())
            if (other != item)
                QVERIFY2(!other->shortcuts().contains(item->shortcut()), qPrintable(other->objectName()));

        QVERIFY(item->isEnabled()); // the harness selected the agent
        h.select(h.salesId());
        QVERIFY(!item->isEnabled());
        // Triggered on a folder anyway, it opens nothing.
        item->trigger();
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        h.select(h.agentId());
        QVERIFY(item->isEnabled());
    }

    void listsVersionsNewestFirst()
    {
        ScriptHarness h(kFirst);
        START_HARNESS(h);
        saveTwice(h);
        const std::vector<ScriptVersion> kept = versions(h);
        QCOMPARE(kept.size(), size_t(2));

        QStringList numbers, users, sizes, changes, whens;
        QString title, summary;
        bool restoreOn = true;
        auto step = ModalDriver::whenModal([&](QWidget *window) {
            auto *history = qobject_cast<frmScriptHistory *>(window);
            QTreeWidget *list = history->versionsView();
            title = window->windowTitle();
            numbers = rowTexts(list, 0);
            whens = rowTexts(list, 1);
            users = rowTexts(list, 2);
            sizes = rowTexts(list, 3);
            changes = rowTexts(list, 4);
            summary = history->diffView()->summaryText();
            history->selectRows({0});
            restoreOn = history->restoreButton()->isEnabled();
            ModalDriver::reject(window);
        });
        historyItem(h)->trigger();
        QTRY_VERIFY(step->ran);

        QCOMPARE(title, QStringLiteral("Script History - Auto Reply"));
        QCOMPARE(numbers, (QStringList{kCurrentScriptRow, "2", "1"}));
        QCOMPARE(whens, (QStringList{QString(), generalDateText(kept[0].when),
                                     generalDateText(kept[1].when)}));
        QCOMPARE(users, (QStringList{QString(), StoreFixture::kDefaultUser, StoreFixture::kDefaultUser}));
        QCOMPARE(sizes, (QStringList{QStringLiteral("%1 bytes").arg(kThird.toUtf8().size()),
                                     QStringLiteral("%1 bytes").arg(kSecond.toUtf8().size()),
                                     QStringLiteral("%1 bytes").arg(kFirst.toUtf8().size())}));
        // Version 2 (kSecond) was replaced by renaming the Sub; version 1
        // (kFirst) by adding the Beep line.
        QCOMPARE(changes, (QStringList{QString(), "1 changed", "1 added"}));
        // The newest version is chosen first, against the stored script.
        QCOMPARE(summary, QStringLiteral("Version 2 against Stored now: 1 changed"));
        // The stored script itself cannot be restored.
        QVERIFY(!restoreOn);
        QCOMPARE(h.storedScript(h.agentId()), kThird);
        QCOMPARE(h.prompts().messageTexts(), QStringList());
    }

    void comparesAnyTwoRows()
    {
        ScriptHarness h(kFirst);
        START_HARNESS(h);
        saveTwice(h);
        QString summary;
        QStringList signs;
        bool restoreOn = true;
        auto step = ModalDriver::whenModal([&](QWidget *window) {
            auto *history = qobject_cast<frmScriptHistory *>(window);
            history->selectRows({2, 1}); // versions 1 and 2
            summary = history->diffView()->summaryText();
            signs = rowTexts(history->diffView()->rowsView(), 0);
            restoreOn = history->restoreButton()->isEnabled();
            ModalDriver::reject(window);
        });
        historyItem(h)->trigger();
        QTRY_VERIFY(step->ran);
        QCOMPARE(summary, QStringLiteral("Version 1 against Version 2: 1 added"));
        // The second line of the script's block is the one added.
        QCOMPARE(signs.count(QStringLiteral("+")), 1);
        QCOMPARE(signs.count(QStringLiteral(" ")), int(LineDiff::splitKeepingEnds(kFirst).size()));
        QVERIFY(!restoreOn);
    }

    // The same rows read side by side (a changed line is one row) and
    // unified (its old line, then its new one), back and forth.
    void diffViewSwitchesBetweenSideBySideAndUnified()
    {
        ScriptDiffView view;
        view.setTexts(QStringLiteral("Old"), QStringLiteral("a\nb\n"), QStringLiteral("New"),
                      QStringLiteral("a\nB\nc\n"));
        QTreeWidget *rows = view.rowsView();
        const auto shown = [rows](int textColumn) {
            QStringList out;
            for (int i = 0; i < rows->topLevelItemCount(); ++i)
                out << rows->topLevelItem(i)->text(0) + rows->topLevelItem(i)->text(textColumn);
            return out;
        };
        QCOMPARE(view.summaryText(), QStringLiteral("Old against New: 1 changed, 1 added"));
        QCOMPARE(rows->columnCount(), 5);
        QCOMPARE(shown(2), (QStringList{" a", "~b", "+"}));
        QCOMPARE(shown(4), (QStringList{" a", "~B", "+c"}));
        view.setUnified(true);
        QCOMPARE(rows->columnCount(), 4);
        QCOMPARE(shown(3), (QStringList{" a", "-b", "+B", "+c"}));
        view.setUnified(false);
        QCOMPARE(rows->columnCount(), 5);
        QCOMPARE(shown(4), (QStringList{" a", "~B", "+c"}));
    }

    // A script with old Mac line ends is compared line by line, and a line
    // whose end alone changed says so.
    void diffViewLabelsLineEndOnlyChangesOfLoneCrLines()
    {
        ScriptDiffView view;
        view.setTexts(QStringLiteral("Old"), QStringLiteral("Sub A\r  Beep\rEnd Sub\r"),
                      QStringLiteral("New"), QStringLiteral("Sub A\n  Beep 2\rEnd Sub\r"));
        QTreeWidget *rows = view.rowsView();
        QStringList shown;
        for (int i = 0; i < rows->topLevelItemCount(); ++i)
            shown << rows->topLevelItem(i)->text(0) + rows->topLevelItem(i)->text(4);
        QCOMPARE(view.summaryText(), QStringLiteral("Old against New: 2 changed"));
        QCOMPARE(shown, (QStringList{"~Sub A   (line end)", "~  Beep 2", " End Sub"}));
    }

    // A long history opens at once with its newest rows summed up; the
    // others fill in while the window waits for the user.
    void longHistoriesAreSummedUpInTheBackground()
    {
        // Each save added one line: version k had k lines.
        const int kept = 300;
        std::vector<ScriptVersion> versions;
        for (int k = kept; k >= 1; --k)
            versions.push_back(version(k, numberedLines("line ", k)));
        frmScriptHistory window;
        window.setHistory(QStringLiteral("Auto Reply"), numberedLines("line ", kept + 1), versions);

        const QStringList atOnce = rowTexts(window.versionsView(), 4);
        QCOMPARE(atOnce.size(), kept + 1);
        QCOMPARE(atOnce.mid(1, 10), QStringList(10, QStringLiteral("1 added")));
        QCOMPARE(atOnce.last(), kSummaryPending);
        QStringList all(kept, QStringLiteral("1 added"));
        all.prepend(QString());
        QTRY_COMPARE(rowTexts(window.versionsView(), 4), all);
        // Set again to a shorter history, the rows start over.
        window.setHistory(QStringLiteral("Other"), kFirst, {version(1, QString())});
        QCOMPARE(rowTexts(window.versionsView(), 4),
                 (QStringList{QString(), QStringLiteral("created, %1 lines")
                                             .arg(LineDiff::splitKeepingEnds(kFirst).size())}));
    }

    void aClosedWindowSumsUpNoMore()
    {
        std::vector<ScriptVersion> versions;
        for (int k = 300; k >= 1; --k)
            versions.push_back(version(k, numberedLines("line ", k)));
        frmScriptHistory window;
        window.setHistory(QStringLiteral("Auto Reply"), numberedLines("line ", 301), versions);
        window.reject();
        QTest::qWait(100);
        QCOMPARE(window.versionsView()->topLevelItem(300)->text(4), kSummaryPending);
    }

    // Between very different versions the Change column gives a lower
    // bound, cheaply; the differences of that row are still exact.
    void aLargeChangeIsSummedUpCheaplyAndShownExactly()
    {
        const QString before = numberedLines("old ", 1000);
        const QString after = numberedLines("new ", 1000);
        frmScriptHistory window;
        window.setHistory(QStringLiteral("Auto Reply"), after, {version(1, before)});
        QCOMPARE(window.versionsView()->topLevelItem(1)->text(4),
                 QStringLiteral("more than 200 lines differ"));
        QCOMPARE(window.diffView()->summaryText(),
                 QStringLiteral("Version 1 against Stored now: 1000 changed"));
        QCOMPARE(window.diffView()->rowsView()->topLevelItemCount(), 1000);
    }

    // A restored version comes back byte for byte, its mixed line ends too,
    // whatever line ends the script it replaces uses.
    void restoreKeepsTheVersionsOwnLineEnds()
    {
        const QString mixed = QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\r\n"
                                             "Sub Hello\r\n  Beep\n  Beep\nEnd Sub\r\n</SCRIPT>\r\n");
        ScriptHarness h(mixed);
        START_HARNESS(h);
        h.globals().options.gSaveChangesMode = SaveChangesMode::Save;
        h.pane().setPlainText(QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\n"
                                             "Sub Hello\nEnd Sub\n</SCRIPT>\n"));
        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        QVERIFY(h.storedScript(h.agentId()) != mixed);

        auto step = ModalDriver::whenModal([&](QWidget *window) {
            auto *history = qobject_cast<frmScriptHistory *>(window);
            history->selectRows({1});
            QTest::mouseClick(history->restoreButton(), Qt::LeftButton);
        });
        historyItem(h)->trigger();
        QTRY_VERIFY(step->ran);
        QCOMPARE(h.storedScript(h.agentId()), mixed);
        // Saved once more unchanged, it stays as it is.
        h.pane().textCursor().insertText(QString());
        h.window().selection().document.setModified(true);
        h.window().menuItem(QStringLiteral("mnuFileSave"))->trigger();
        QCOMPARE(h.storedScript(h.agentId()), mixed);
    }

    // Enter in the window closes it; only the Restore button restores.
    void enterClosesWithoutRestoring()
    {
        ScriptHarness h(kFirst);
        START_HARNESS(h);
        saveTwice(h);
        auto step = ModalDriver::whenModal([&](QWidget *window) {
            auto *history = qobject_cast<frmScriptHistory *>(window);
            history->selectRows({2});
            history->versionsView()->setFocus();
            QTest::keyClick(history->versionsView(), Qt::Key_Return);
        });
        historyItem(h)->trigger();
        QTRY_VERIFY(step->ran);
        QTRY_COMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(h.storedScript(h.agentId()), kThird);
        QCOMPARE(h.pane().toPlainText(), kThird);
    }

    void restoreFollowsTheSaveMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QList<PromptAnswer>>("answers");
        QTest::addColumn<bool>("written");
        QTest::newRow("save") << "save" << QList<PromptAnswer>{} << true;
        QTest::newRow("prompt, Yes") << "prompt" << QList<PromptAnswer>{PromptAnswer::Yes} << true;
        QTest::newRow("prompt, No") << "prompt" << QList<PromptAnswer>{PromptAnswer::No} << false;
        QTest::newRow("discard") << "discard" << QList<PromptAnswer>{} << false;
    }

    void restoreFollowsTheSaveMode()
    {
        QFETCH(QString, mode);
        QFETCH(QList<PromptAnswer>, answers);
        QFETCH(bool, written);
        ScriptHarness h(kFirst);
        START_HARNESS(h);
        saveTwice(h);
        h.globals().options.gSaveChangesMode = saveChangesModeFromText(mode);
        for (PromptAnswer answer : answers)
            h.prompts().expectMessage(answer);

        auto step = ModalDriver::whenModal([&](QWidget *window) {
            auto *history = qobject_cast<frmScriptHistory *>(window);
            history->selectRows({2}); // version 1: the script as first stored
            QTest::mouseClick(history->restoreButton(), Qt::LeftButton);
        });
        historyItem(h)->trigger();
        QTRY_VERIFY(step->ran);

        QVERIFY(h.prompts().verifyAllConsumed());
        QCOMPARE(h.pane().toPlainText(), kFirst);
        QCOMPARE(h.storedScript(h.agentId()), written ? kFirst : kThird);
        const std::vector<ScriptVersion> kept = versions(h);
        QCOMPARE(kept.size(), size_t(written ? 3 : 2));
        // The restore kept the script it replaced, as any save does.
        QCOMPARE(kept.front().text, written ? kThird : kSecond);
    }
};

QTEST_MAIN(tst_ScriptHistory)
#include "tst_scripthistory.moc"
