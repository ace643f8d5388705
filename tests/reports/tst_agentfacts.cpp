// SPDX-License-Identifier: Apache-2.0
// The report rules that need no window: how a printed row rewrites its
// folder and event cells, and how a CSV field and line are written.
#include "reports/agentfacts.h"
#include "reports/frmscripts.h"

#include <QTest>

using namespace quillon;

class tst_AgentFacts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void spacedFolder_data();
    void spacedFolder();
    void printedRow();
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
    // The twelve visible cells; the hidden entry ID is not printed.
    QStringList cells{"Auto Reply", "\\Public Folders\\Sales", "EX", "Handler", "c", "cb",
                      "m", "mb", "-1", "0", "", "-1"};
    rewritePrintedAgentRow(cells);
    QCOMPARE(cells, (QStringList{"Auto Reply", "\\Public Folders \\Sales", "EX", "Handler", "c",
                                 "cb", "m", "mb", "X", "", "", "X"}));
}

void tst_AgentFacts::csvField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Sales" << "\"Sales\"";
    QTest::newRow("empty") << "" << "\"\"";
    QTest::newRow("comma") << "A, B" << "\"A, B\"";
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
    QTest::newRow("no binding") << -1 << "0,0,0,0";
}

void tst_AgentFacts::csvLine()
{
    QFETCH(int, mask);
    QFETCH(QString, events);
    AgentFacts f{"N", "\\F", "S", "H", "c", "cb", "m", "mb", {}, "ID"};
    if (mask >= 0)
        f.eventMask = qint16(mask);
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
