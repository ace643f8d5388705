// SPDX-License-Identifier: Apache-2.0
// The window's size and place between runs: the value's text, the rule
// that drops a place no screen shows, the registry value, and the main
// window itself closed and opened again.
#include "platform/os/registry.h"
#include "shell/frmmain.h"
#include "shell/settings.h"
#include "shell/windowgeometry.h"
#include "tests/shell/freshregistry.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "ui/appglobals.h"

#include <QScreen>
#include <QTest>

using namespace quillon;

// Lets a test table hold an optional rectangle in a column; the empty optional stands for a value
// that gives no usable place.
Q_DECLARE_METATYPE(std::optional<QRect>)

class tst_WindowGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every test function and around each row of a table,
    // so no case sees what another one stored.
    void init();
    void cleanup();

    void text_data();
    void text();
    void restorable_data();
    void restorable();
    void registryValue();

    void windowComesBackAtItsLastPlace();
    void maximizedWindowKeepsItsNormalPlace();
    void placeOnNoScreenIsNotUsed();

private:
    frmMain *openWindow();
    void closeWindow();
    QString stored() const;

    // The order of these four matters: members are destroyed in reverse, so the window goes first
    // and the prompter outlives the installer built on it.
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
};

void tst_WindowGeometry::init()
{
    clearUserRegistry();
    m_prompter.clear();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_fixture = std::make_unique<StoreFixture>();
    const auto pub = m_fixture->store(QStringLiteral("Public Folders"));
    m_fixture->folder(pub.rootId, QStringLiteral("Sales"));
    m_fixture->install();
}

// Fails the case when the teardown returns any lines, and prints them. The table rows never open a
// window, so m_window is null here for them.
void tst_WindowGeometry::cleanup()
{
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

// Returns null when loading fails or the window is never exposed, since a QVERIFY here would only
// leave this helper; callers must check the result. m_window keeps ownership, so the pointer dies
// with closeWindow().
frmMain *tst_WindowGeometry::openWindow()
{
    logOnAsStartUpDoes();
    m_window = std::make_unique<frmMain>(globals());
    if (!m_window->Form_Load())
        return nullptr;
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        return nullptr;
    return m_window.get();
}

// Closes the window as the user does, which saves the settings, and lets it
// go as the program's end does.
void tst_WindowGeometry::closeWindow()
{
    m_window->close();
    // Destroying the form makes the next openWindow() build a new one, which can't take its place
    // from the old object's state.
    m_window.reset();
}

// Reads the raw text, not the parsed rectangle, so the tests pin the written form itself.
QString tst_WindowGeometry::stored() const
{
    return GetRegValue(HKEY_CURRENT_USER, kSettingsKey, kWindowGeometryValue).toString();
}

void tst_WindowGeometry::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QRect>>("geometry");
    QTest::newRow("as written") << "40,30,600,450" << std::optional<QRect>(QRect(40, 30, 600, 450));
    // A negative left edge is valid, unlike a width of zero or a negative height, which the rows
    // below expect to be refused.
    QTest::newRow("left of the first screen") << "-1200,10,800,600" << std::optional<QRect>(QRect(-1200, 10, 800, 600));
    QTest::newRow("blanks around numbers") << " 1, 2 ,3,4 " << std::optional<QRect>(QRect(1, 2, 3, 4));
    QTest::newRow("empty") << "" << std::optional<QRect>();
    QTest::newRow("three numbers") << "1,2,3" << std::optional<QRect>();
    QTest::newRow("five numbers") << "1,2,3,4,5" << std::optional<QRect>();
    QTest::newRow("words") << "left,top,wide,high" << std::optional<QRect>();
    QTest::newRow("no width") << "1,2,0,4" << std::optional<QRect>();
    QTest::newRow("negative height") << "1,2,3,-4" << std::optional<QRect>();
    QTest::newRow("beyond any desktop") << "99999999,2,3,4" << std::optional<QRect>();
    QTest::newRow("fractions") << "1.5,2,3,4" << std::optional<QRect>();
}

void tst_WindowGeometry::text()
{
    QFETCH(QString, text);
    QFETCH(std::optional<QRect>, geometry);
    QCOMPARE(parseWindowGeometry(text), geometry);
    // Only accepted texts make the round trip. Rectangles are compared rather than texts: " 1, 2
    // ,3,4 " need not be written back with its blanks.
    if (geometry)
        QCOMPARE(parseWindowGeometry(windowGeometryText(*geometry)), geometry);
}

// The screens are set in restorable(): the laptop covers x 0 to 1365 and y 0 to 739, the monitor x
// -1920 to -1 and y 0 to 1039.
void tst_WindowGeometry::restorable_data()
{
    QTest::addColumn<QRect>("saved");
    QTest::addColumn<std::optional<QRect>>("placed");
    // A laptop's screen with a larger monitor to its left.
    QTest::newRow("on the laptop") << QRect(100, 80, 640, 480) << std::optional<QRect>(QRect(100, 80, 640, 480));
    QTest::newRow("on the monitor") << QRect(-1800, 40, 1000, 700)
                                    << std::optional<QRect>(QRect(-1800, 40, 1000, 700));
    // Spans x -500 to 299, so 500 of its 800 columns lie on the monitor; it comes back unmoved.
    QTest::newRow("across both, held on the monitor")
        << QRect(-500, 100, 800, 600) << std::optional<QRect>(QRect(-500, 100, 800, 600));
    // Only 366 of the 600 columns are on the laptop (1366 - 1000), yet the place is neither
    // shifted nor cut.
    QTest::newRow("partly off the right edge") << QRect(1000, 100, 600, 400)
                                               << std::optional<QRect>(QRect(1000, 100, 600, 400));
    QTest::newRow("larger than the laptop") << QRect(0, 0, 2000, 1500)
                                            << std::optional<QRect>(QRect(0, 0, 1366, 740));
    QTest::newRow("where a third monitor was") << QRect(1500, 100, 800, 600) << std::optional<QRect>();
    // 440 of its 480 rows would show on the laptop, so overlap alone doesn't save a place whose
    // top edge is off every screen.
    QTest::newRow("top edge above every screen") << QRect(100, -40, 640, 480) << std::optional<QRect>();
    // The monitor does reach down to y 1039, but not to x 100, so no screen shows this place.
    QTest::newRow("below the laptop") << QRect(100, 900, 640, 480) << std::optional<QRect>();
}

void tst_WindowGeometry::restorable()
{
    QFETCH(QRect, saved);
    QFETCH(std::optional<QRect>, placed);
    const QList<QRect> screens{QRect(0, 0, 1366, 740), QRect(-1920, 0, 1920, 1040)};
    QCOMPARE(restorableGeometry(saved, screens), placed);
    // Without screens even the rows that are otherwise placed must give nothing.
    QCOMPARE(restorableGeometry(saved, {}), std::optional<QRect>());
}

void tst_WindowGeometry::registryValue()
{
    // A key apart from kSettingsKey; the first read relies on init() having emptied the user's
    // registry.
    const QString key = QStringLiteral("Software\\Quillon Test\\Geometry");
    QCOMPARE(readWindowGeometry(key), std::optional<QRect>());
    QVERIFY(writeWindowGeometry(key, QRect(-20, 30, 700, 500)));
    QCOMPARE(readWindowGeometry(key), std::optional<QRect>(QRect(-20, 30, 700, 500)));
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, key, kWindowGeometryValue).toString(), QStringLiteral("-20,30,700,500"));
    // A value of another type, written by hand, is no place.
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, key, kWindowGeometryValue, 42, REG_DWORD));
    QCOMPARE(readWindowGeometry(key), std::optional<QRect>());
}

void tst_WindowGeometry::windowComesBackAtItsLastPlace()
{
    const QRect place(40, 30, 600, 450);
    frmMain *w = openWindow();
    QVERIFY(w);
    w->setGeometry(place);
    // The window system may apply a move late, so the place must have settled before closing saves
    // it.
    QTRY_COMPARE(w->geometry(), place);
    closeWindow();
    QCOMPARE(stored(), QStringLiteral("40,30,600,450"));
    // The Part's own value is left as it was.
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::Maximized).toString(), kNo);

    // The old pointer dangles after closeWindow(), so w has to be taken anew.
    w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->geometry(), place);
}

void tst_WindowGeometry::maximizedWindowKeepsItsNormalPlace()
{
    const QRect place(50, 40, 560, 420);
    frmMain *w = openWindow();
    QVERIFY(w);
    w->setGeometry(place);
    QTRY_COMPARE(w->geometry(), place);
    // The normal place is set before maximizing, because that is the one the window must remember
    // while it fills the screen.
    w->showMaximized();
    QTRY_VERIFY(w->isMaximized());
    closeWindow();
    QCOMPARE(stored(), windowGeometryText(place));
    QCOMPARE(GetRegValue(HKEY_CURRENT_USER, kSettingsKey, settingname::Maximized).toString(), kYes);

    w = openWindow();
    QVERIFY(w);
    QVERIFY(w->isMaximized());
    // Leaving the maximized state shows whether the reopened window carried the normal place
    // along.
    w->showNormal();
    QTRY_COMPARE(w->geometry(), place);
}

void tst_WindowGeometry::placeOnNoScreenIsNotUsed()
{
    // Must be stored before the window opens. The case presumes that no screen of the test machine
    // shows the point (5000, 4000).
    QVERIFY(SetRegValue(HKEY_CURRENT_USER, kSettingsKey, kWindowGeometryValue,
                        QStringLiteral("5000,4000,600,450"), REG_SZ));
    frmMain *w = openWindow();
    QVERIFY(w);
    const QRect screen = w->screen()->availableGeometry();
    // The centre of the frame is tested, so a window that hangs over an edge a little still
    // passes.
    QVERIFY2(screen.contains(w->frameGeometry().center()),
             qPrintable(windowGeometryText(w->frameGeometry())));
    QVERIFY(w->geometry().topLeft() != QPoint(5000, 4000));
}

QTEST_MAIN(tst_WindowGeometry)
#include "tst_windowgeometry.moc"
