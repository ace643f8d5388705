// SPDX-License-Identifier: Apache-2.0
// Every file list the program shows, pointed at the folder of a store the
// program has open: the open and save dialogs, the print dialog's file name
// completer, the directory picker and a file dialog Qt makes by itself. Each
// lists the store's file, its write-ahead log and its index, and afterwards
// this process still holds its locks on them, because no list opened them
// to tell their type.
#include "dialogs/frmlocation.h"
#include "platform/store/db/storedb.h"
#include "platform/store/storebuilder.h"
#include "shell/qtprompter.h"
#include "tests/testlib/modaldriver.h"
#include "tests/testlib/storelocks.h"
#include "ui/nameonlyfileicons.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace quillon;

namespace {

enum class List { OpenDialog, SaveDialog, PrintDialog, DirectoryPicker, QtsOwnDialog };

// Inside the list's event loop: until the list has read `dir` (it shows
// `shown`), then a little longer for what it looks up about each file.
void waitUntilListed(QWidget *window, const QString &dir, const QString &shown)
{
    QFileSystemModel *model = window->findChild<QFileSystemModel *>();
    QVERIFY(model);
    QTRY_VERIFY_WITH_TIMEOUT(model->index(QDir(dir).filePath(shown)).isValid()
                                 && model->rowCount(model->index(dir)) > 0,
                             10000);
    QTest::qWait(400);
}

} // namespace

class TestFileLists : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { judgeFilesByNameEverywhere(*qApp); }
    void cleanup() { ModalDriver::clear(); }
    void listingTheStoresFolderKeepsItsLocks_data();
    void listingTheStoresFolderKeepsItsLocks();
    void typesAreTakenFromNames();
};

void TestFileLists::listingTheStoresFolderKeepsItsLocks_data()
{
    QTest::addColumn<int>("list");
    QTest::newRow("the open dialog (script source, New Script)") << int(List::OpenDialog);
    QTest::newRow("the save dialog (Save As, exports)") << int(List::SaveDialog);
    QTest::newRow("the print dialog's file name") << int(List::PrintDialog);
    QTest::newRow("the directory picker") << int(List::DirectoryPicker);
    QTest::newRow("a file dialog Qt opens by itself") << int(List::QtsOwnDialog);
}

void TestFileLists::listingTheStoresFolderKeepsItsLocks()
{
    QFETCH(int, list);
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("team.qdb"));
    StoreBuilder::createDemo(store, QStringLiteral("Ann Admin"));
    // What each list shows once it has read the folder.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Scripts")));
    QFile sample(dir.filePath(QStringLiteral("Auto Reply.vbs")));
    QVERIFY(sample.open(QIODevice::WriteOnly));
    sample.close();

    auto db = StoreDb::open(store, QStringLiteral("Ann Admin"));
    QVERIFY(!db->stores().empty());
    QVERIFY(QFileInfo::exists(store + QStringLiteral("-wal")));
    QVERIFY2(storeLocked(store), "the open store holds locks on its file and its index");

    QtPrompter prompter;
    FileDialogSetup setup;
    setup.initialDir = dir.path();
    switch (List(list)) {
    case List::OpenDialog:
        setup.filter = QStringLiteral("VBScript Files (*.vbs)|*.vbs");
        ModalDriver::whenModal([&](QWidget *w) {
            waitUntilListed(w, dir.path(), QStringLiteral("Auto Reply.vbs"));
            ModalDriver::reject(w);
        });
        QVERIFY(!prompter.openFile(setup));
        break;
    case List::SaveDialog:
        setup.filter = QStringLiteral("Comma Separated Value File (*.csv)|*.csv");
        setup.fileName = QStringLiteral("agents.csv");
        ModalDriver::whenModal([&](QWidget *w) {
            waitUntilListed(w, dir.path(), QStringLiteral("Scripts"));
            ModalDriver::reject(w);
        });
        QVERIFY(!prompter.saveFile(setup));
        break;
    case List::PrintDialog: {
        // Its completer lists the home folder.
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(dir.path()));
        QPrinter printer;
        ModalDriver::whenModal([&](QWidget *w) {
            // Its file name's completer may have been taken away, and
            // with it the only list in it.
            if (w->findChild<QFileSystemModel *>())
                waitUntilListed(w, dir.path(), QStringLiteral("team.qdb"));
            else
                QTest::qWait(1000);
            ModalDriver::reject(w);
        });
        QVERIFY(!prompter.printDialog(printer));
        qputenv("HOME", home);
        break;
    }
    case List::DirectoryPicker: {
        frmLocation picker(nullptr, {dir.path()});
        ModalDriver::whenModal([&](QWidget *w) {
            waitUntilListed(w, dir.path(), QStringLiteral("Scripts"));
            ModalDriver::reject(w);
        });
        picker.exec();
        break;
    }
    case List::QtsOwnDialog:
        // As the print dialog's "..." button makes one: a static call.
        ModalDriver::whenModal([&](QWidget *w) {
            waitUntilListed(w, dir.path(), QStringLiteral("Auto Reply.vbs"));
            ModalDriver::reject(w);
        });
        QVERIFY(QFileDialog::getOpenFileName(nullptr, QStringLiteral("Print To File ..."),
                                             dir.path())
                    .isEmpty());
        break;
    }
    QCOMPARE(ModalDriver::pending(), 0);
    QVERIFY2(storeLocked(store), "the store's locks are gone");
}

// What the lists show for a file is read from its name: the store and its
// log and index, whose names say nothing, count as unknown data.
void TestFileLists::typesAreTakenFromNames()
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("Auto Reply.vbs"));
    const QString store = dir.filePath(QStringLiteral("team.qdb"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Scripts")));
    for (const QString &path : {script, store}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Content that would say "SQLite" or "text" if it were read.
        f.write(path == store ? QByteArrayLiteral("SQLite format 3\0") : QByteArrayLiteral("x"));
    }
    NameOnlyFileIconProvider *icons = nameOnlyFileIcons();
    QCOMPARE(icons->type(QFileInfo(dir.filePath(QStringLiteral("Scripts")))),
             QStringLiteral("Folder"));
    QVERIFY(icons->type(QFileInfo(script)).contains(QStringLiteral("VBScript"),
                                                     Qt::CaseInsensitive));
    QVERIFY(!icons->type(QFileInfo(store)).contains(QStringLiteral("SQLite"), Qt::CaseInsensitive));
}

QTEST_MAIN(TestFileLists)
#include "tst_filelists.moc"
