// SPDX-License-Identifier: Apache-2.0
// The Qt prompter: what the user actually sees for each prompt (text shown
// as plain text, title, icon, buttons, default button, dialog settings) and
// how each way of answering comes back.
#include "grids/printtarget.h"
#include "shell/qtprompter.h"
#include "tests/testlib/modaldriver.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quillon;

// Shows real Qt dialogs through one QtPrompter and checks both directions: what a prompt looks
// like on the widget, and what the prompter returns for the user's answer. A prompter call blocks
// until its dialog closes, so each test first hands ModalDriver::whenModal a callback that
// inspects the dialog or just answers it. Values the callback needs to report go into locals
// captured by reference, and the comparisons follow once the call has returned. The tests share
// one prompter, so a test that changes its parent, or the program's current prompter, undoes that
// before its first comparison.
class TestQtPrompter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this after each data row, failed ones included, so that a callback whose dialog
    // never came up does not linger into the next row.
    void cleanup() { ModalDriver::clear(); }
    void messageBoxShowsThePrompt_data();
    void messageBoxShowsThePrompt();
    void escapeOnQuestionAnswersNo();
    void inputBox_data();
    void inputBox();
    void openFileDialogSettings();
    void chooseReturnsTheIndexPicked();
    void boxesOverAWindowOnTopStayOnTop_data();
    void boxesOverAWindowOnTopStayOnTop();
    void fontDialogOkKeepsThePresetStyle_data();
    void fontDialogOkKeepsThePresetStyle();
    void printDialogRefusesAFifoWithoutOpeningIt();

private:
    QtPrompter m_prompter;
};

void TestQtPrompter::messageBoxShowsThePrompt_data()
{
    // Enumerators travel as int, which needs no metatype declaration; the test casts them back.
    // The qt columns and press hold Qt's values, the others the prompter's own.
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("qtIcon");
    QTest::addColumn<int>("qtButtons");
    QTest::addColumn<int>("qtDefault");
    QTest::addColumn<int>("press");
    QTest::addColumn<int>("answer");

    QTest::newRow("error box")
        << int(PromptIcon::Critical) << int(PromptButtons::Ok) << int(PromptAnswer::Ok)
        << int(QMessageBox::Critical) << int(QMessageBox::Ok) << int(QMessageBox::Ok)
        << int(QMessageBox::Ok) << int(PromptAnswer::Ok);
    // Here and in the rows below, the button pressed is not the default one. Returning the default
    // instead of the click would give No here, while Yes is expected.
    QTest::newRow("question, No default, answered Yes")
        << int(PromptIcon::Question) << int(PromptButtons::YesNo) << int(PromptAnswer::No)
        << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
        << int(QMessageBox::No) << int(QMessageBox::Yes) << int(PromptAnswer::Yes);
    QTest::newRow("question, Yes default, answered No")
        << int(PromptIcon::Question) << int(PromptButtons::YesNo) << int(PromptAnswer::Yes)
        << int(QMessageBox::Question) << int(QMessageBox::Yes | QMessageBox::No)
        << int(QMessageBox::Yes) << int(QMessageBox::No) << int(PromptAnswer::No);
    QTest::newRow("three-way question, Cancel")
        << int(PromptIcon::Exclamation) << int(PromptButtons::YesNoCancel)
        << int(PromptAnswer::Yes) << int(QMessageBox::Warning)
        << int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel) << int(QMessageBox::Yes)
        << int(QMessageBox::Cancel) << int(PromptAnswer::Cancel);
    QTest::newRow("information, no icon asked")
        << int(PromptIcon::None) << int(PromptButtons::OkCancel) << int(PromptAnswer::Cancel)
        << int(QMessageBox::NoIcon) << int(QMessageBox::Ok | QMessageBox::Cancel)
        << int(QMessageBox::Cancel) << int(QMessageBox::Ok) << int(PromptAnswer::Ok);
}

void TestQtPrompter::messageBoxShowsThePrompt()
{
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(int, qtIcon);
    QFETCH(int, qtButtons);
    QFETCH(int, qtDefault);
    QFETCH(int, press);
    QFETCH(int, answer);

    MessagePrompt prompt;
    // Markup-looking text must reach the user as it is.
    prompt.text = QStringLiteral("<SCRIPT RunAt=Server Language=VBScript> <b>not bold</b>\rline");
    prompt.title = QStringLiteral("Quillon");
    prompt.icon = static_cast<PromptIcon>(icon);
    prompt.buttons = static_cast<PromptButtons>(buttons);
    prompt.defaultButton = static_cast<PromptAnswer>(defaultButton);

    // seenFormat starts as AutoText, so the PlainText expected at the end can only have come from
    // the box.
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    int seenButtons = 0;
    int seenDefault = 0;
    QString seenText, seenTitle;
    Qt::TextFormat seenFormat = Qt::AutoText;
    ModalDriver::whenModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        // A failing QVERIFY inside a lambda leaves the lambda only; the failure is recorded, but
        // the test function itself goes on.
        QVERIFY(box);
        seenIcon = box->icon();
        seenButtons = int(box->standardButtons());
        // defaultButton() is null when the box has no default; 0 then stands for
        // QMessageBox::NoButton and matches no row.
        seenDefault = box->defaultButton() ? int(box->standardButton(box->defaultButton())) : 0;
        seenText = box->text();
        seenTitle = box->windowTitle();
        seenFormat = box->textFormat();
        // Clicking the real button ends the box the way a user would, and with it the blocking
        // message() call below.
        box->button(static_cast<QMessageBox::StandardButton>(press))->click();
    });
    QCOMPARE(int(m_prompter.message(prompt)), answer);
    QCOMPARE(int(seenIcon), qtIcon);
    QCOMPARE(seenButtons, qtButtons);
    QCOMPARE(seenDefault, qtDefault);
    // Covers the carriage return as well as the tags: the text has to reach the box without any
    // conversion.
    QCOMPARE(seenText, prompt.text);
    QCOMPARE(seenTitle, QStringLiteral("Quillon"));
    // With AutoText, Qt would guess from the tags that the text is rich and render the bold part
    // instead of showing it literally.
    QCOMPARE(seenFormat, Qt::PlainText);
}

void TestQtPrompter::escapeOnQuestionAnswersNo()
{
    MessagePrompt prompt;
    prompt.text = QStringLiteral("Overwrite?");
    prompt.icon = PromptIcon::Question;
    prompt.buttons = PromptButtons::YesNo;
    // Yes is the default and the box has no Cancel button, so the No expected below shows that
    // Escape neither triggers the default nor yields an answer that was not offered.
    prompt.defaultButton = PromptAnswer::Yes;
    ModalDriver::whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    QCOMPARE(m_prompter.message(prompt), PromptAnswer::No);
}

void TestQtPrompter::inputBox_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("password");
    QTest::newRow("typed and accepted") << true << false;
    QTest::newRow("cancelled") << false << false;
    QTest::newRow("password hidden") << true << true;
}

void TestQtPrompter::boxesOverAWindowOnTopStayOnTop_data()
{
    QTest::addColumn<bool>("parentOnTop");
    QTest::addColumn<QString>("kind");
    // Three kinds with two parents each give six rows; addRow formats the row name as printf does.
    for (const char *kind : {"message", "input", "choice"}) {
        QTest::addRow("%s over the splash", kind) << true << QString::fromLatin1(kind);
        QTest::addRow("%s over a window", kind) << false << QString::fromLatin1(kind);
    }
}

// A box asked while the splash, which stays on top, is its parent stays on
// top too: behind it, nobody could answer it and the start would wait.
void TestQtPrompter::boxesOverAWindowOnTopStayOnTop()
{
    QFETCH(bool, parentOnTop);
    QFETCH(QString, kind);
    QWidget parent(nullptr, parentOnTop ? Qt::SplashScreen | Qt::WindowStaysOnTopHint
                                        : Qt::WindowFlags());
    parent.show();
    m_prompter.setParentWidget(&parent);
    // Starts as the opposite of the expected value, so a dialog that never reached the callback
    // fails the comparison: in a splash row it begins false and must become true.
    bool onTop = !parentOnTop;
    ModalDriver::whenModal([&](QWidget *w) {
        // The flag has to be read before accept(), while the dialog is certain to exist.
        onTop = w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        ModalDriver::accept(w);
    });
    // The answers are dropped on purpose; this test looks at the window flag alone.
    if (kind == QLatin1String("message")) {
        MessagePrompt prompt;
        prompt.text = QStringLiteral("Could not logon to Outlook namespace!");
        m_prompter.message(prompt);
    } else if (kind == QLatin1String("input")) {
        InputPrompt prompt;
        prompt.password = true;
        m_prompter.input(prompt);
    } else {
        ChoicePrompt prompt;
        prompt.items = {QStringLiteral("A"), QStringLiteral("B")};
        m_prompter.choose(prompt);
    }
    // parent is a local while m_prompter outlives this function, so the pointer is withdrawn
    // first. A failing QCOMPARE returns at once and would skip anything placed after it.
    m_prompter.setParentWidget(nullptr);
    QCOMPARE(onTop, parentOnTop);
}

void TestQtPrompter::inputBox()
{
    QFETCH(bool, accept);
    QFETCH(bool, password);
    InputPrompt prompt;
    prompt.prompt = QStringLiteral("Agent Name:");
    prompt.title = QStringLiteral("Agent Name for Script");
    prompt.defaultText = QStringLiteral("New Agent");
    prompt.password = password;

    QString label, title, preset;
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    ModalDriver::whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QInputDialog *>(w);
        QVERIFY(dialog);
        label = dialog->labelText();
        title = dialog->windowTitle();
        preset = dialog->textValue();
        echo = dialog->textEchoMode();
        // Differs from the preset "New Agent", so the answer shows whether the field's current
        // text was returned. It is typed in the cancelled row too, where it must be discarded.
        dialog->setTextValue(QStringLiteral("Daily Report"));
        accept ? dialog->accept() : dialog->reject();
    });
    const auto answer = m_prompter.input(prompt);
    QCOMPARE(label, prompt.prompt);
    QCOMPARE(title, prompt.title);
    QCOMPARE(preset, prompt.defaultText);
    QCOMPARE(echo, password ? QLineEdit::Password : QLineEdit::Normal);
    // Cancelling yields an empty optional, which a caller can tell from an accepted box with no
    // text in it.
    QCOMPARE(answer, accept ? std::optional<QString>(QStringLiteral("Daily Report"))
                            : std::optional<QString>());
}

void TestQtPrompter::openFileDialogSettings()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("New Agent.vbs")));
    // The file has to exist, because a dialog in ExistingFile mode does not accept a name it
    // cannot find.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();

    FileDialogSetup setup;
    setup.title = QStringLiteral("Open Exchange Scripting Agent");
    // Labels and patterns alternate between the bars, so these six pieces make three filters.
    setup.filter = QStringLiteral("Text Files (*.txt)|*.txt|VBScript Files (*.vbs)|*.vbs|"
                                 "All Files (*.*)|*.*");
    // Counts from one: 2 selects the VBScript filter, as the selectedFilter check below confirms.
    setup.filterIndex = 2;
    setup.fileName = QStringLiteral("New Agent.vbs");
    setup.initialDir = dir.path();
    setup.mustExist = true;

    QString title, selectedFilter, directory;
    QStringList filters;
    // Both modes start at values other than the expected ones, so they prove that the dialog was
    // inspected.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QFileDialog::AcceptMode accept = QFileDialog::AcceptSave;
    ModalDriver::whenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<QFileDialog *>(w);
        QVERIFY(dialog);
        title = dialog->windowTitle();
        filters = dialog->nameFilters();
        selectedFilter = dialog->selectedNameFilter();
        directory = dialog->directory().absolutePath();
        mode = dialog->fileMode();
        accept = dialog->acceptMode();
        // Accepted without picking anything: the preset file name alone has to lead to a result.
        ModalDriver::accept(dialog);
    });
    const auto chosen = m_prompter.openFile(setup);
    QCOMPARE(title, setup.title);
    // The last filter changes from *.* to *, since Qt's *.* would match only names that contain a
    // dot.
    QCOMPARE(filters, (QStringList{QStringLiteral("Text Files (*.txt)"),
                                   QStringLiteral("VBScript Files (*.vbs)"),
                                   QStringLiteral("All Files (*)")}));
    QCOMPARE(selectedFilter, QStringLiteral("VBScript Files (*.vbs)"));
    QCOMPARE(directory, QDir(dir.path()).absolutePath());
    QCOMPARE(mode, QFileDialog::ExistingFile);
    QCOMPARE(accept, QFileDialog::AcceptOpen);
    // The answer is the full path, although the setup gave directory and name separately.
    QCOMPARE(chosen, std::optional<QString>(file.fileName()));
}

void TestQtPrompter::chooseReturnsTheIndexPicked()
{
    ChoicePrompt prompt;
    prompt.label = QStringLiteral("Printer");
    // Two entries read the same: the index tells them apart.
    prompt.items = {QStringLiteral("Lab"), QStringLiteral("Office"), QStringLiteral("Lab")};
    prompt.current = 1;
    int preset = -1;
    ModalDriver::whenModal([&](QWidget *w) {
        // Looks for the combo box rather than a dialog class, so the test does not depend on how
        // the dialog is built.
        auto *combo = w->findChild<QComboBox *>();
        QVERIFY(combo);
        preset = combo->currentIndex();
        // Entry 2 has the same text as entry 0; an answer found by looking up the text would come
        // back as 0 instead of 2.
        combo->setCurrentIndex(2);
        ModalDriver::accept(w);
    });
    QCOMPARE(m_prompter.choose(prompt), std::optional<int>(2));
    QCOMPARE(preset, 1);
}

void TestQtPrompter::fontDialogOkKeepsThePresetStyle_data()
{
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::newRow("upright") << false << false;
    QTest::newRow("bold") << true << false;
    QTest::newRow("italic") << false << true;
    QTest::newRow("bold italic") << true << true;
}

void TestQtPrompter::fontDialogOkKeepsThePresetStyle()
{
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    // The preview's designed font: its upright style is called "Book".
    const QString family = QStringLiteral("DejaVu Sans Mono");
    // Without this family Qt would substitute another one, and the name check would fail for a
    // reason that has nothing to do with the prompter.
    if (!QFontDatabase::families().contains(family))
        QSKIP("DejaVu Sans Mono is not installed");

    FontChoice preset;
    preset.name = family;
    preset.size = 10;
    preset.bold = bold;
    preset.italic = italic;
    // OK is pressed with nothing touched, so the result is whatever style the dialog had
    // preselected; a preset that did not find its style shows up as wrong bold or italic.
    ModalDriver::whenModal([](QWidget *w) {
        QVERIFY(qobject_cast<QFontDialog *>(w));
        ModalDriver::accept(w);
    });
    const auto chosen = m_prompter.font(preset);
    QVERIFY(chosen);
    QCOMPARE(chosen->name, family);
    QCOMPARE(chosen->bold, bold);
    QCOMPARE(chosen->italic, italic);
    QCOMPARE(chosen->size, 10.0);
}

void TestQtPrompter::printDialogRefusesAFifoWithoutOpeningIt()
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.pdf"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Were the dialog to open the FIFO for writing, it would not block with
    // a reader there; what it wrote would arrive here.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    // A non-blocking open for reading succeeds at once, even though nobody has the FIFO open for
    // writing.
    QVERIFY(reader >= 0);
    // The guard asks through the program's prompter, this one in the program.
    Prompter &previous = prompter();
    setPrompter(&m_prompter);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFileName(dir.filePath(QStringLiteral("start.pdf")));

    // Both flags start at the failing value, so they pass only if the callback set them.
    bool completes = true;
    bool stayed = false;
    QString refusal;
    ModalDriver::whenModal([&](QWidget *window) {
        auto *name = window->findChild<QLineEdit *>(QStringLiteral("filename"));
        completes = name->completer() != nullptr;
        name->setText(pipe);
        // Restricted to direct children so that it finds the dialog's own button box, not one
        // nested in a panel.
        window->findChild<QDialogButtonBox *>(QString(), Qt::FindDirectChildrenOnly)
            ->button(QDialogButtonBox::Ok)
            ->click();
        // click() returns only after the refusal box has been answered by the second callback, so
        // this line tells whether the print dialog survived the refusal.
        stayed = window->isVisible();
        ModalDriver::reject(window);
    });
    // Serves the message box that opens while the first callback is still inside click(); it must
    // therefore be registered before printDialog() starts.
    ModalDriver::whenModal([&](QWidget *window) {
        refusal = qobject_cast<QMessageBox *>(window)->text();
        ModalDriver::clickButton(window, QStringLiteral("OK"));
    });
    const bool accepted = m_prompter.printDialog(printer);
    // Put back before the first check that can return early, or later code would keep using this
    // object's prompter.
    setPrompter(&previous);
    // Runs the event loop until no callback is left waiting, which means that both dialogs
    // appeared.
    QTRY_COMPARE(ModalDriver::pending(), 0);

    QVERIFY(!accepted);
    QVERIFY(!completes);
    QVERIFY(stayed);
    QCOMPARE(refusal, refusedPrintFileText(pipe, QStringLiteral("it is a FIFO (named pipe)")));
    char byte;
    // 0 means that no writer has the FIFO open, -1 that there is nothing to read; a result of 1
    // would be a byte written by the dialog.
    QVERIFY(::read(reader, &byte, 1) <= 0);
    ::close(reader);
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestQtPrompter)
#include "tst_qtprompter.moc"
