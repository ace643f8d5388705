// SPDX-License-Identifier: Apache-2.0
// A command and its two views: one procedure for the menu item and the
// button, each view with an enabled state of its own, the check mark the
// menu item's alone, and a procedure whose owner is gone never run.
#include "ui/command.h"

#include <QAction>
#include <QTest>
#include <QToolButton>

using namespace quillon;

class tst_Command : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bothViewsRunTheOneProcedure();
    void eachViewHasItsOwnEnabledState();
    void aSwitchIsToldTheCheckMarkAsItWas_data();
    void aSwitchIsToldTheCheckMarkAsItWas();
    void aProcedureWhoseOwnerIsGoneDoesNotRun();
    void aCommandOfTheToolbarAlone();
};

void tst_Command::bothViewsRunTheOneProcedure()
{
    QAction item;
    QToolButton button;
    Command command(QStringLiteral("mnuFileSave"), &item);
    command.setButton(&button);
    QCOMPARE(command.name(), QStringLiteral("mnuFileSave"));
    QStringList ran;
    command.setHandler(this, [&ran] { ran << QStringLiteral("first"); });
    // A second registration replaces the first: never two procedures.
    command.setHandler(this, [&ran] { ran << QStringLiteral("save"); });
    item.trigger();
    button.click();
    command.trigger();
    QCOMPARE(ran, (QStringList{"save", "save", "save"}));
}

void tst_Command::eachViewHasItsOwnEnabledState()
{
    QAction item;
    QToolButton button;
    Command command(QStringLiteral("mnuFileAgentLog"), &item);
    command.setButton(&button);
    int ran = 0;
    command.setHandler(this, [&ran] { ++ran; });

    command.setMenuEnabled(false);
    QVERIFY(!command.isMenuEnabled());
    QVERIFY(command.isButtonEnabled());
    item.trigger();
    QCOMPARE(ran, 0);
    button.click();
    QCOMPARE(ran, 1);

    command.setMenuEnabled(true);
    command.setButtonEnabled(false);
    button.click();
    QCOMPARE(ran, 1);
    item.trigger();
    QCOMPARE(ran, 2);

    command.setEnabled(false);
    QVERIFY(!command.isMenuEnabled() && !command.isButtonEnabled());
    command.setEnabled(true);
    QVERIFY(command.isMenuEnabled() && command.isButtonEnabled());
}

void tst_Command::aSwitchIsToldTheCheckMarkAsItWas_data()
{
    QTest::addColumn<bool>("fromButton");
    QTest::newRow("menu item") << false;
    QTest::newRow("button") << true;
}

void tst_Command::aSwitchIsToldTheCheckMarkAsItWas()
{
    QFETCH(bool, fromButton);
    QAction item;
    item.setCheckable(true);
    item.setChecked(true);
    QToolButton button;
    Command command(QStringLiteral("mnuViewPreview"), &item);
    command.setButton(&button);
    QVERIFY(button.isCheckable());
    QVERIFY(button.isChecked());

    // The switch turns the pane off, then refuses once, keeping it on.
    QList<bool> told;
    bool refuse = false;
    command.setHandler(this, Command::Handler([&](bool wasChecked) {
                           told << wasChecked;
                           item.setChecked(refuse ? true : !wasChecked);
                       }));
    const auto run = [&] { fromButton ? button.click() : item.trigger(); };
    run();
    QCOMPARE(told, QList<bool>{true});
    QVERIFY(!item.isChecked());
    QVERIFY(!button.isChecked());
    run();
    QVERIFY(item.isChecked() && button.isChecked());
    refuse = true;
    run();
    QCOMPARE(told, (QList<bool>{true, false, true}));
    QVERIFY(item.isChecked());
    QVERIFY2(button.isChecked(), "the button shows the item's check mark, not its own click");
    // Set by the program, the check mark shows on the button too.
    item.setChecked(false);
    QVERIFY(!button.isChecked());
}

void tst_Command::aProcedureWhoseOwnerIsGoneDoesNotRun()
{
    QAction item;
    Command command(QStringLiteral("mnuViewRefresh"), &item);
    int ran = 0;
    {
        QObject owner;
        command.setHandler(&owner, [&ran] { ++ran; });
        item.trigger();
        QCOMPARE(ran, 1);
    }
    item.trigger();
    QCOMPARE(ran, 1);
}

void tst_Command::aCommandOfTheToolbarAlone()
{
    QToolButton button;
    Command command(QStringLiteral("Favorite"), nullptr);
    command.setButton(&button);
    QVERIFY(!button.isCheckable());
    QCOMPARE(command.menuItem(), nullptr);
    QVERIFY(!command.isMenuEnabled());
    int ran = 0;
    command.setHandler(this, [&ran] { ++ran; });
    button.click();
    command.trigger(); // no menu item to trigger
    QCOMPARE(ran, 1);
}

QTEST_MAIN(tst_Command)
#include "tst_command.moc"
