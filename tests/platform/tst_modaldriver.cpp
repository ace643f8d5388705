// SPDX-License-Identifier: Apache-2.0
// The modal-window driver: it reaches a dialog inside its exec(), serves
// nested and repeated dialogs in the order queued, and fails a test whose
// dialog never comes.
#include "tests/testlib/modaldriver.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace quillon;

namespace {

// A small dialog with a text field, an "Open" button that opens `child`
// modally, and OK/Cancel.
class Form : public QDialog
{
public:
    // The child is read when the button is clicked, not when the form is built, so a test can set
    // it after construction. The slot then blocks in the child's own exec() until that dialog
    // closes.
    explicit Form(const QString &name, QWidget *parent = nullptr)
        : QDialog(parent)
        , field(new QLineEdit(this))
    {
        setObjectName(name);
        field->setObjectName(QStringLiteral("txtName"));
        auto *open = new QPushButton(QStringLiteral("&Open"), this);
        open->setObjectName(QStringLiteral("cmdOpen"));
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(field);
        layout->addWidget(open);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        connect(open, &QPushButton::clicked, this, [this] {
            if (child)
                childResult = child->exec();
        });
    }

    QLineEdit *field;
    QDialog *child = nullptr;
    // Stays -1 until a child has been run; Rejected is 0 and Accepted is 1, so an unopened child
    // can't pass for either.
    int childResult = -1;
};

} // namespace

class TestModalDriver : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test function, so a step left queued by a failed test can't act on the next
    // test's dialog.
    void cleanup() { ModalDriver::clear(); }
    void setsFieldsAndPressesOk();
    void nestedDialogsInOrder();
    void sameDialogShownTwice();
    void missingDialogFailsTheTest();
    void missingButtonFailsTheTest();
};

void TestModalDriver::setsFieldsAndPressesOk()
{
    Form form(QStringLiteral("frmName"));
    // The step has to be queued before exec(), which blocks this function until the dialog closes.
    // The callback then runs from inside the dialog's own event loop.
    auto step = ModalDriver::whenModal([](QWidget *w) {
        w->findChild<QLineEdit *>(QStringLiteral("txtName"))->setText(QStringLiteral("Auto Reply"));
        ModalDriver::clickButton(w, QStringLiteral("OK"));
    });
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QCOMPARE(form.field->text(), QStringLiteral("Auto Reply"));
    QVERIFY(step->ran);
    QCOMPARE(step->windowName, QStringLiteral("frmName"));
    QCOMPARE(ModalDriver::pending(), 0);
}

void TestModalDriver::nestedDialogsInOrder()
{
    Form outer(QStringLiteral("frmOuter"));
    Form inner(QStringLiteral("frmInner"), &outer);
    outer.child = &inner;

    // Pressing cmdOpen enters the inner exec() before this callback returns, so the second step
    // runs while the first is still on the stack. Once the inner form is accepted, the outer one
    // is the modal window again and the third step rejects it.
    auto s1 = ModalDriver::whenModal(
        [](QWidget *w) { ModalDriver::clickButton(w, QStringLiteral("cmdOpen")); });
    auto s2 = ModalDriver::whenModal([](QWidget *w) {
        w->findChild<QLineEdit *>()->setText(QStringLiteral("inner"));
        ModalDriver::accept(w);
    });
    auto s3 = ModalDriver::whenModal([](QWidget *w) { ModalDriver::reject(w); });

    QCOMPARE(outer.exec(), int(QDialog::Rejected));
    QCOMPARE(outer.childResult, int(QDialog::Accepted));
    QCOMPARE(inner.field->text(), QStringLiteral("inner"));
    QCOMPARE(s1->windowName, QStringLiteral("frmOuter"));
    QCOMPARE(s2->windowName, QStringLiteral("frmInner"));
    QCOMPARE(s3->windowName, QStringLiteral("frmOuter"));
}

void TestModalDriver::sameDialogShownTwice()
{
    Form form(QStringLiteral("frmOnce"));
    // One form, two steps: the different results, Rejected then Accepted, show that each showing
    // uses up exactly one step.
    ModalDriver::whenModal([](QWidget *w) { ModalDriver::reject(w); });
    auto second = ModalDriver::whenModal([](QWidget *w) { ModalDriver::accept(w); });
    QCOMPARE(form.exec(), int(QDialog::Rejected));
    QCOMPARE(form.exec(), int(QDialog::Accepted));
    QVERIFY(second->ran);
}

void TestModalDriver::missingDialogFailsTheTest()
{
    // No dialog is opened here, so this step runs out after 100 ms. The second step has no short
    // limit of its own; pending() reaching 0 shows that it is dropped along with the first.
    auto step = ModalDriver::whenModal([](QWidget *) {}, 100);
    ModalDriver::whenModal([](QWidget *) {});
    // The mark applies to the next check that runs, which has to be the driver's own failure
    // inside the wait below. Without that failure, the passing wait would count as an unexpected
    // pass and fail the test.
    QEXPECT_FAIL("", "a dialog that never comes must fail the test", Continue);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("no modal window")));
    QTRY_VERIFY_WITH_TIMEOUT(step->timedOut, 3000);
    QVERIFY(!step->ran);
    QCOMPARE(ModalDriver::pending(), 0);
}

// The form is never shown: clickButton is called on it directly, and must both report a test
// failure and return false.
void TestModalDriver::missingButtonFailsTheTest()
{
    Form form(QStringLiteral("frmButtons"));
    QEXPECT_FAIL("", "pressing a button that is not there must fail the test", Continue);
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("no button")));
    const bool clicked = ModalDriver::clickButton(&form, QStringLiteral("cmdNothing"));
    QVERIFY(!clicked);
}

QTEST_MAIN(TestModalDriver)
#include "tst_modaldriver.moc"
