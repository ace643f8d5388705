// SPDX-License-Identifier: Apache-2.0
// The manual against the program: every menu command it names as
// "Menu > Command", every key it gives a command or a window, and every
// window it names by title ("the <b>Title</b> window" or "dialog") must be
// one the program has; and the main window's table of menus lists each
// menu's items in order, with their keys, as the real window shows them
// with a folder selected. The manual's pages are read as written, from the
// source tree.
#include "agents/frmproperties.h"
#include "agents/frmschedule.h"
#include "agents/installtab.h"
#include "agents/schedulerecord.h"
#include "browse/frmfolder.h"
#include "browse/keyedtree.h"
#include "dialogs/frmabout.h"
#include "dialogs/frmlocation.h"
#include "dialogs/frmoptions.h"
#include "platform/help/helpwindow.h"
#include "platform/help/winhelp.h"
#include "reports/frmscripts.h"
#include "routing/frmmap.h"
#include "routing/frmmessages.h"
#include "routing/frmtracking.h"
#include "scripts/frmscripthistory.h"
#include "scripts/scriptdiffdialog.h"
#include "shell/frmmain.h"
#include "tests/shell/freshregistry.h"
#include "tests/shell/mainwindowcase.h"
#include "tests/testlib/scriptedprompter.h"
#include "tests/testlib/storefixture.h"
#include "tools/sysinfo/sysinfowindow.h"

#include <QAction>
#include <QDir>
#include <QMenuBar>
#include <QRegularExpression>
#include <QShortcut>
#include <QTest>

using namespace quillon;

namespace {

const QString kEllipsis = QStringLiteral("…");
// A key as the manual writes it: "F4", "Del", "Ctrl+Shift+H", "Alt+Left".
const QString kKeyPattern =
    QStringLiteral("((?:Ctrl\\+|Alt\\+|Shift\\+)*(?:F\\d{1,2}|Del|Esc|[A-Z]|Left|Right|Home))");

struct MenuEntry
{
    QString caption; // as shown, without the access key's "&"
    QStringList keys;
    bool visible = true;
};

// The manual's text with its markup for characters undone.
QString decoded(QString html)
{
    html.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    html.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    html.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    html.replace(QStringLiteral("&hellip;"), kEllipsis);
    html.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return html;
}

QString withoutTags(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    QString text = QString(html).remove(tag);
    return text.simplified();
}

QStringList keyTexts(const QList<QKeySequence> &keys)
{
    QStringList texts;
    for (const QKeySequence &key : keys)
        texts << key.toString(QKeySequence::PortableText);
    return texts;
}

// True when the manual's `named` stands for the program's `shown`: the
// same, or with "…" where the program shows a name, or the fixed part of a
// caption whose variable part follows " - ".
bool standsFor(const QString &named, const QString &shown)
{
    if (named == shown || shown.startsWith(named + QStringLiteral(" - ")))
        return true;
    const qsizetype at = named.indexOf(kEllipsis);
    if (at < 0)
        return false;
    const QString before = named.left(at);
    const QString after = named.mid(at + 1);
    return shown.size() > before.size() + after.size() && shown.startsWith(before) && shown.endsWith(after);
}

} // namespace

class tst_Manual : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void theMenuTableListsEveryMenuItemInOrder();
    void everyMenuCommandTheManualNamesIsOne();
    void everyKeyTheManualGivesIsBound();
    void everyWindowTheManualNamesHasThatTitle();

private:
    const MenuEntry *commandNamed(const QString &menu, const QString &text) const;

    ScriptedPrompter m_prompter;
    std::unique_ptr<PrompterInstaller> m_installed;
    std::unique_ptr<StoreFixture> m_fixture;
    std::unique_ptr<frmMain> m_window;
    QMap<QString, QString> m_pages; // file name -> decoded HTML
    QHash<QString, QList<MenuEntry>> m_menus; // menu caption -> its items in order
    QSet<QString> m_boundKeys;
};

void tst_Manual::initTestCase()
{
    const QDir manual(QStringLiteral(QUILLON_MANUAL_SOURCE));
    for (const QString &name : manual.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(manual.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        m_pages.insert(name, decoded(QString::fromUtf8(file.readAll())));
    }
    QVERIFY(m_pages.size() > 10);

    clearUserRegistry();
    m_installed = std::make_unique<PrompterInstaller>(m_prompter);
    m_fixture = std::make_unique<StoreFixture>();
    const QString sales = installSalesStore(*m_fixture).sales;
    m_window = openLoadedMainWindow();
    QVERIFY(m_window);
    // A folder selected, as the manual's captions with a name assume.
    KeyedTree *tree = m_window->tree();
    tree->select(sales);
    Q_EMIT tree->nodeClicked(sales);
    const QString nodeText = tree->text(sales);

    for (QAction *menuAction : m_window->menuBar()->actions()) {
        QList<MenuEntry> items;
        for (QAction *item : menuAction->menu()->actions()) {
            if (item->isSeparator())
                continue;
            QString caption = item->text().remove(QLatin1Char('&')).trimmed();
            caption.replace(nodeText, kEllipsis);
            items << MenuEntry{caption, keyTexts(item->shortcuts()), item->isVisible()};
            m_boundKeys.unite(QSet<QString>(items.last().keys.cbegin(), items.last().keys.cend()));
        }
        m_menus.insert(menuAction->text().remove(QLatin1Char('&')), items);
    }
    for (QShortcut *shortcut : m_window->findChildren<QShortcut *>())
        m_boundKeys.unite(QSet<QString>{shortcut->key().toString(QKeySequence::PortableText)});
    // The help window's own keys, and the two every window of the program
    // has: F1 for its help, Esc to close a dialog or list window.
    m_window->menuItem(QStringLiteral("mnuHelpContents"))->trigger();
    HelpWindow *help = openHelpWindow(globals().helpFile);
    QVERIFY(help);
    for (QAction *action : help->findChildren<QAction *>()) {
        const QStringList keys = keyTexts(action->shortcuts());
        m_boundKeys.unite(QSet<QString>(keys.cbegin(), keys.cend()));
    }
    m_boundKeys << QStringLiteral("F1") << QStringLiteral("Esc");
}

void tst_Manual::cleanupTestCase()
{
    const QStringList unexpected = endMainWindowCase(m_window, m_fixture, m_prompter, m_installed);
    QVERIFY2(unexpected.isEmpty(), qPrintable(unexpected.join('\n')));
}

const MenuEntry *tst_Manual::commandNamed(const QString &menu, const QString &text) const
{
    // The longest caption the text begins with: "Save Script As..." over
    // "Save Script". Captions hold "…" where the menu shows the node's
    // name, as the manual writes it.
    const auto items = m_menus.constFind(menu);
    if (items == m_menus.cend())
        return nullptr;
    const MenuEntry *found = nullptr;
    for (const MenuEntry &item : *items) {
        if (text.startsWith(item.caption) && (!found || item.caption.size() > found->caption.size()))
            found = &item;
    }
    return found;
}

void tst_Manual::theMenuTableListsEveryMenuItemInOrder()
{
    static const QRegularExpression row(QStringLiteral("<tr><td>([^<]*)</td><td>([^<]*)</td></tr>"));
    static const QRegularExpression entry(QStringLiteral("^(.*?)(?: \\(([^)]*)\\))?$"));
    QString page = m_pages.value(QStringLiteral("mainwindow.html"));
    page.replace(QLatin1Char('\n'), QLatin1Char(' '));
    QStringList problems;
    QSet<QString> listedMenus;
    for (auto m = row.globalMatch(page); m.hasNext();) {
        const QRegularExpressionMatch r = m.next();
        const QString menu = r.captured(1).trimmed();
        const bool alone = menu == QStringLiteral("Keys alone");
        if (!alone && !m_menus.contains(menu))
            continue;
        listedMenus << menu;
        QStringList written;
        for (const QString &item : r.captured(2).simplified().split(QStringLiteral(", "))) {
            const QRegularExpressionMatch e = entry.match(item);
            written << e.captured(1) + QLatin1Char('|') + e.captured(2);
        }
        QStringList shown;
        const QStringList menus = alone ? m_menus.keys() : QStringList{menu};
        for (const QString &name : menus) {
            for (const MenuEntry &item : m_menus.value(name)) {
                if (item.visible != alone)
                    shown << item.caption + QLatin1Char('|') + item.keys.join(QStringLiteral(", "));
            }
        }
        if (alone) {
            // Their keys are the window's own shortcuts.
            for (QString &item : shown) {
                if (item.endsWith(QLatin1Char('|'))) {
                    const QString caption = item.chopped(1);
                    for (const QString &w : written) {
                        if (w.section(QLatin1Char('|'), 0, 0) == caption && m_boundKeys.contains(w.section(QLatin1Char('|'), 1)))
                            item = w;
                    }
                }
            }
            std::sort(shown.begin(), shown.end());
            std::sort(written.begin(), written.end());
        }
        if (written != shown)
            problems << QStringLiteral("%1:\n  manual:  %2\n  program: %3")
                            .arg(menu, written.join(QStringLiteral("; ")), shown.join(QStringLiteral("; ")));
    }
    for (const QString &menu : m_menus.keys()) {
        if (!listedMenus.contains(menu))
            problems << QStringLiteral("the menu table has no row for %1").arg(menu);
    }
    if (!listedMenus.contains(QStringLiteral("Keys alone")))
        problems << QStringLiteral("the menu table has no row for the commands without a menu item");
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void tst_Manual::everyMenuCommandTheManualNamesIsOne()
{
    static const QRegularExpression reference(
        QStringLiteral("\\b(File|Edit|View|Help) > ([^<]{1,60})"));
    static const QRegularExpression key(QStringLiteral("^ \\(") + kKeyPattern + QStringLiteral("[,)]"));
    QStringList problems;
    int named = 0;
    for (auto page = m_pages.cbegin(); page != m_pages.cend(); ++page) {
        QString text = page.value();
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.remove(QRegularExpression(QStringLiteral("</?b>")));
        for (auto m = reference.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch r = m.next();
            const MenuEntry *item = commandNamed(r.captured(1), r.captured(2));
            ++named;
            if (!item) {
                problems << QStringLiteral("%1: %2 > %3 is no item of the %2 menu")
                                .arg(page.key(), r.captured(1), r.captured(2).left(30));
                continue;
            }
            // A key written after the command is the command's key.
            const QRegularExpressionMatch k = key.match(r.captured(2).mid(item->caption.size()));
            if (k.hasMatch() && !item->keys.contains(k.captured(1)))
                problems << QStringLiteral("%1: %2 > %3 has the key %4, not %5")
                                .arg(page.key(), r.captured(1), item->caption,
                                     item->keys.join(QStringLiteral(", ")), k.captured(1));
        }
    }
    QVERIFY(named > 20);
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
}

void tst_Manual::everyKeyTheManualGivesIsBound()
{
    // Keys the manual writes in parentheses, as "(F4)" or "(F4, or ...)".
    static const QRegularExpression key(QStringLiteral("\\(") + kKeyPattern + QStringLiteral("[,)]"));
    QStringList problems;
    int keys = 0;
    for (auto page = m_pages.cbegin(); page != m_pages.cend(); ++page) {
        const QString text = withoutTags(page.value());
        for (auto m = key.globalMatch(text); m.hasNext();) {
            const QString name = m.next().captured(1);
            ++keys;
            if (!m_boundKeys.contains(name))
                problems << page.key() + QStringLiteral(": ") + name;
        }
    }
    QVERIFY(keys > 20);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("keys no command has: ") + problems.join(QStringLiteral(", "))));
}

void tst_Manual::everyWindowTheManualNamesHasThatTitle()
{
    // The titles of the program's windows as they are made; those that add
    // a name (the process instances' folder, a vote's subject) show their
    // fixed part then.
    QStringList titles{m_window->windowTitle(), kPickerCaption};
    ScheduleSpec schedule;
    titles << frmSchedule(schedule).windowTitle() << frmProperties(schedule).windowTitle()
           << frmScripts({}, {}).windowTitle() << frmMap(RoutingContext{}).windowTitle()
           << frmMessages(RoutingContext{}).windowTitle() << frmTracking(RoutingContext{}).windowTitle()
           << ScriptDiffDialog().windowTitle() << frmAbout().windowTitle() << frmLocation().windowTitle()
           << frmOptions(OptionsForm{}, QString()).windowTitle()
           << kHistoryWindowTitle.arg(kEllipsis)
           << openHelpWindow(globals().helpFile)->windowTitle();
    std::unique_ptr<QWidget> sysInfo(systemInfoWindow({}));
    titles << sysInfo->windowTitle();

    static const QRegularExpression window(QStringLiteral("<b>([^<]+)</b>\\s+(?:window|dialog)\\b"));
    QStringList problems;
    int named = 0;
    for (auto page = m_pages.cbegin(); page != m_pages.cend(); ++page) {
        for (auto m = window.globalMatch(page.value()); m.hasNext();) {
            const QString title = m.next().captured(1).simplified();
            ++named;
            const bool found = std::any_of(titles.cbegin(), titles.cend(),
                                           [&title](const QString &shown) { return standsFor(title, shown); });
            if (!found)
                problems << page.key() + QStringLiteral(": ") + title;
        }
    }
    QVERIFY(named >= 8);
    QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("windows the program has not: ") + problems.join(QStringLiteral(", "))
                                            + QStringLiteral("\nits windows: ") + titles.join(QStringLiteral(", "))));
}

QTEST_MAIN(tst_Manual)
#include "tst_manual.moc"
