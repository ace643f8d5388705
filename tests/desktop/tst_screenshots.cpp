// SPDX-License-Identifier: Apache-2.0
// The two screenshots the metainfo shows a software centre, made from the
// program as a new user meets it: the first start on the demo store with
// an agent's script in the preview, and the manual in the help window.
// Run under Xvfb (a real X server, as a desktop draws the windows); the
// pictures land in the directory the installation takes them from.
#include "browse/keyedtree.h"
#include "platform/help/helpwindow.h"
#include "platform/help/winhelp.h"
#include "shell/frmmain.h"
#include "shell/startup.h"
#include "tests/testlib/scriptedprompter.h"
#include "ui/appglobals.h"
#include "ui/nodekinds.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPlainTextEdit>
#include <QTest>

using namespace quillon;

namespace {

const QSize kShotSize(1024, 700);

// A picture worth showing: the size the metainfo states, and more than a
// few colours (a window that drew nothing is one flat grey).
QString problemWith(const QImage &image)
{
    if (image.size() != kShotSize)
        return QStringLiteral("size %1x%2").arg(image.width()).arg(image.height());
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    }
    return colours.size() < 16 ? QStringLiteral("only %1 colours").arg(colours.size()) : QString();
}

} // namespace

class tst_Screenshots : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void mainWindowAndHelpWindow();
    void cleanupTestCase();

private:
    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    QDir m_out;
};

void tst_Screenshots::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_out = QDir(QStringLiteral(QUILLON_SCREENSHOT_DIR));
    QVERIFY(m_out.mkpath(QStringLiteral(".")));
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
}

void tst_Screenshots::mainWindowAndHelpWindow()
{
    // The first start of a new user: profile and demo store are made.
    StartUp startUp(globals());
    std::unique_ptr<frmMain> window = startUp.run();
    QVERIFY(window);
    window->resize(kShotSize);
    window->move(0, 0);

    // An agent of the demo store, its script in the preview.
    KeyedTree *tree = window->tree();
    QString agent;
    for (int i = 1; i <= tree->count() && agent.isEmpty(); ++i) {
        const QString key = tree->keyAt(i);
        if (tree->image(key) == node::ScriptAgent)
            agent = key;
    }
    QVERIFY(!agent.isEmpty());
    tree->ensureNodeVisible(agent);
    tree->select(agent);
    Q_EMIT tree->nodeClicked(agent);
    QTRY_VERIFY(!window->preview()->toPlainText().isEmpty());
    QTRY_COMPARE(window->size(), kShotSize);
    QTest::qWait(200);
    const QImage main = window->grab().toImage();
    QVERIFY2(problemWith(main).isEmpty(), qPrintable(problemWith(main)));
    QVERIFY(main.save(m_out.filePath(QStringLiteral("main-window.png"))));

    window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    HelpWindow *help = openHelpWindow(globals().helpFile);
    QVERIFY(help);
    QVERIFY(help->showTopic(QStringLiteral("quillon.installing")));
    help->resize(kShotSize);
    QTRY_COMPARE(help->size(), kShotSize);
    QTest::qWait(200);
    const QImage manual = help->grab().toImage();
    QVERIFY2(problemWith(manual).isEmpty(), qPrintable(problemWith(manual)));
    QVERIFY(manual.save(m_out.filePath(QStringLiteral("help-window.png"))));

    window->close();
    QVERIFY(m_prompter.unexpected().isEmpty());
}

void tst_Screenshots::cleanupTestCase()
{
    globals() = AppGlobals{};
    m_installed.reset();
}

QTEST_MAIN(tst_Screenshots)
#include "tst_screenshots.moc"
