// SPDX-License-Identifier: Apache-2.0
// The report rules that need no window: an agent's grid row, how a printed
// row rewrites its folder and event cells, and how a CSV field and line are
// written.
#include "reports/agentfacts.h"
#include "reports/frmscripts.h"

#include <QTest>

using namespace quillon;

// These tests call the report functions directly with made-up values, so they need no store, no
// window and no cleanup. In the tables a mask of -1 stands for an agent without a binding: the
// test then leaves eventMask unset.
class tst_AgentFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spacedFolder_data();
    void spacedFolder();
    void printedRow();
    void gridRow_data();
    void gridRow();
    void csvField_data();
    void csvField();
    void csvLine_data();
    void csvLine();
    void csvHeader();
};

void tst_AgentFacts::spacedFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("printed");
    QTest::newRow("three levels") << "\\Public Folders\\Sales\\East" << "\\Public Folders \\Sales \\East";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("two characters") << "\\\\" << "\\\\";
    QTest::newRow("backslashes only in the first two") << "\\\\Sales" << "\\\\Sales";
    QTest::newRow("third character") << "ab\\c" << "ab \\c";
    QTest::newRow("doubled inside") << "\\A\\\\B" << "\\A \\ \\B";
}

void tst_AgentFacts::spacedFolder()
{
    QFETCH(QString, path);
    QFETCH(QString, printed);
    QCOMPARE(spacedFolderPath(path), printed);
}

void tst_AgentFacts::printedRow()
{
    // The twelve cells of a row, in column order.
    QStringList cells{"Auto Reply", "\\Public Folders\\Sales", "EX", "Handler", "c", "cb",
                      "m", "mb", "-1", "0", "", "-1"};
    // The list is changed in place: the folder cell gets its blanks, and in the last four cells -1
    // becomes X and 0 becomes empty. An empty event cell stays empty, so on paper a clear bit and
    // a missing binding look alike.
    rewritePrintedAgentRow(cells);
    QCOMPARE(cells, (QStringList{"Auto Reply", "\\Public Folders \\Sales", "EX", "Handler", "c",
                                 "cb", "m", "mb", "X", "", "", "X"}));
}

void tst_AgentFacts::gridRow_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("events"); // as the cells' texts
    QTest::addColumn<int>("checked");        // how many boxes show checked
    QTest::newRow("9: Delete and Scheduled") << 9 << QStringList{"0", "0", "-1", "-1"} << 2;
    QTest::newRow("15: all") << 15 << QStringList{"-1", "-1", "-1", "-1"} << 4;
    QTest::newRow("0: none") << 0 << QStringList{"0", "0", "0", "0"} << 0;
    // Without a binding the cells are empty and not "0", which lets a reader of the grid tell it
    // from a mask of 0.
    QTest::newRow("no binding: empty and unchecked") << -1 << QStringList{"", "", "", ""} << 0;
}

void tst_AgentFacts::gridRow()
{
    QFETCH(int, mask);
    QFETCH(QStringList, events);
    QFETCH(int, checked);
    // The braces in the ninth place leave eventMask without a value; the two texts after it are
    // the IDs that end up in the row's object.
    AgentFacts f{"N\tame", "\\F", "S", "H", "c", "cb", "m", "mb", {}, "ID", "STORE"};
    if (mask >= 0)
        f.eventMask = qint16(mask);
    GridModel model;
    model.setColumns(installedAgentsColumns());
    model.addRow(agentGridRow(f));
    QCOMPARE(model.columnCount(), agentcol::Count);
    QCOMPARE(model.cellCount(0), agentcol::Count);
    QStringList cells;
    for (int c = 0; c < agentcol::Count; ++c)
        cells << model.cell(0, c);
    // The Name cell shows the tab as a blank, whereas the value checked further down still holds
    // the tab: display text and stored value are kept apart.
    QCOMPARE(cells, QStringList({"N ame", "\\F", "S", "H", "c", "cb", "m", "mb"}) + events);
    int boxes = 0;
    for (int c = agentcol::New; c <= agentcol::Scheduled; ++c)
        boxes += model.index(0, c).data(Qt::CheckStateRole).toInt() == Qt::Checked;
    QCOMPARE(boxes, checked);
    QCOMPARE(model.value(0, agentcol::Name).toString(), QStringLiteral("N\tame"));
    QCOMPARE(model.object(0), (RowObject{"ID", "STORE"}));
}

void tst_AgentFacts::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Sales" << "\"Sales\"";
    QTest::newRow("empty") << "" << "\"\"";
    QTest::newRow("comma") << "A, B" << "\"A, B\"";
    // Each inner quote is doubled and the field is wrapped, so the text ends in three quotes: two
    // for the inner one and one that closes the field.
    QTest::newRow("quote doubled") << "Say \"hi\"" << "\"Say \"\"hi\"\"\"";
}

void tst_AgentFacts::csvField()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(csvQuoted(text), written);
}

void tst_AgentFacts::csvLine_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("events");
    QTest::newRow("9: Delete and Scheduled") << 9 << "0,0,-1,-1";
    QTest::newRow("15: all") << 15 << "-1,-1,-1,-1";
    QTest::newRow("0: none") << 0 << "0,0,0,0";
    // Here the file differs from the grid: a missing binding is written as four zeros, not as
    // empty fields.
    QTest::newRow("no binding") << -1 << "0,0,0,0";
}

void tst_AgentFacts::csvLine()
{
    QFETCH(int, mask);
    QFETCH(QString, events);
    AgentFacts f{"N", "\\F", "S", "H", "c", "cb", "m", "mb", {}, "ID", "STORE"};
    if (mask >= 0)
        f.eventMask = qint16(mask);
    // The order is not that of the grid. The server "S" comes third and again eighth, and the
    // handler "H" moves behind the dates and users. The event values are bare numbers without
    // quotes.
    QCOMPARE(QString::fromLocal8Bit(agentCsvLine(f)),
             "\"N\",\"\\F\",\"S\",\"c\",\"cb\",\"m\",\"mb\",\"S\",\"H\"," + events + "\r\n");
}

void tst_AgentFacts::csvHeader()
{
    QCOMPARE(agentCsvHeader(),
             QByteArray("\"Name\",\"Folder\",\"Server\",\"Created\",\"Created By\",\"Last Modified\","
                        "\"Last Modified By\",\"Server\",\"Handler\",\"New\",\"Update\",\"Delete\","
                        "\"Scheduled\"\r\n"));
}

QTEST_MAIN(tst_AgentFacts)
#include "tst_agentfacts.moc"
