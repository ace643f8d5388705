// SPDX-License-Identifier: Apache-2.0
// The script checker: each faulty script gives exactly its finding at its
// line and column; the sample scripts and a corpus of correct scripts over
// the whole language give none; the event procedures are held against the
// agent's events; and no input, however broken, crashes it or makes it
// slow.
#include "textedit/vbscript/vbscriptchecker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace quillon;

namespace {

// Findings written as "line:column: severity: text".
QStringList described(const QList<ScriptFinding> &findings)
{
    QStringList out;
    // With an empty file name the line still begins with one character before the line number;
    // mid(1) drops it and leaves text such as "2:3: error: ...".
    for (const ScriptFinding &finding : findings)
        out << compilerLine(QString(), finding).mid(1);
    return out;
}

// A file that cannot be opened gives an empty string, the same as an empty file. Callers that need
// the difference have to check, as cleanScripts does.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QStringList scriptFiles(const QString &directory)
{
    QStringList paths;
    const QDir dir(directory);
    // Sorting by name keeps the order of the test rows stable, and with it the order of the random
    // inputs built from these files. A missing directory gives an empty list.
    for (const QString &name : dir.entryList({QStringLiteral("*.vbs")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

const QString kAgentHead = QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\n");
const QString kAgentTail = QStringLiteral("</SCRIPT>\n");

} // namespace

// Nearly every test passes a script to checkScript and compares the findings as text through
// described, so severity, position, wording, order and number are all checked at once. Event
// procedures are looked at only when ScriptCheckOptions carries an event mask. The last test
// leaves the wording aside and checks only time and the bounds of each finding.
class tst_ScriptChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faults_data();
    void faults();
    void cleanScripts_data();
    void cleanScripts();
    void eventProcedures_data();
    void eventProcedures();
    void findingsAreUnderlinedWhereTheyAre();
    void summary_data();
    void summary();
    void brokenInputNeverCrashesOrStalls();
};

void tst_ScriptChecker::faults_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    // Builds a row that expects exactly one finding, so any follow-on error after the first fails
    // too. The literals are decoded as UTF-8 because some rows contain typographic quotes.
    const auto row = [](const char *name, const char *script, const char *finding) {
        QTest::newRow(name) << QString::fromUtf8(script) << QStringList{QString::fromUtf8(finding)};
    };

    // Blocks left open, closed twice or closed by the wrong end.
    row("If without End If before End Sub", "Sub A\n  If x Then\n    y = 1\nEnd Sub\n",
        "2:3: error: This If has no End If");
    row("If without End If at the end", "x = 1\nIf x Then\n  y = 1\n",
        "2:1: error: This If has no End If");
    row("End If without If", "x = 1\nEnd If\n", "2:1: error: End If without an If");
    // The misspelt EndIf still closes the If: otherwise a second finding, that the If has no End
    // If, would follow.
    row("EndIf written as one word", "If x Then\n  y = 1\nEndIf\n",
        "3:1: error: EndIf is not VBScript: write End If");
    row("EndSub written as one word", "Sub A\n  x = 1\nEndSub\n",
        "3:1: error: EndSub is not VBScript: write End Sub");
    row("Else without If", "x = 1\nElse\n", "2:1: error: Else without an If");
    row("second Else", "If x Then\nElse\nElse\nEnd If\n",
        "3:1: error: A second Else in the same If");
    row("ElseIf after Else", "If x Then\nElse\nElseIf y Then\nEnd If\n",
        "3:1: error: ElseIf after the If's Else");
    // One End If serves for both Ifs here. After reporting the Else If, the checker must not also
    // complain about a block left open.
    row("Else If on two words opens a second If",
        "If a Then\n  x = 1\nElse If b Then\n  x = 2\nEnd If\n",
        "3:1: error: Else If on one line: write ElseIf, or put the If on a line of its own");
    // Column 8 is the If itself, after the seven characters of "x = 1: ". The lines that follow,
    // including the End If, bring no further finding.
    row("block If after a colon", "x = 1: If x Then\n  y = 2\nEnd If\n",
        "1:8: error: A block If must be the first statement on its line");
    row("one-line If with End If", "If a Then b = 1 End If\n",
        "1:17: error: A one-line If takes no End If: put the statements after Then on lines of "
        "their own");
    // The line has 8 characters, so column 9 is the place just after its last one, where Then was
    // expected.
    row("If without Then", "If x = 1\n  y = 2\nEnd If\n",
        "1:9: error: Expected Then after the If's condition, found the end of the line");
    // The open For is reported, and End Sub still ends the Sub, so there is no second finding for
    // A.
    row("For without Next", "Sub A\n  For i = 1 To 3\n    x = i\nEnd Sub\n",
        "2:3: error: This For has no Next");
    row("Next without For", "x = 1\nNext\n", "2:1: error: Next without a For");
    // The finding points at the variable and not at Next, and the loop counts as closed all the
    // same.
    row("Next with its variable", "For i = 1 To 3\nNext i\n",
        "2:6: error: VBScript's Next takes no variable: write Next alone");
    row("For Each without Next", "For Each x In y\n  z = x\n",
        "1:1: error: This For Each has no Next");
    // A one-line If ends with its line, so the For inside it cannot wait for a Next further down.
    row("For block in a one-line If", "If a Then For i = 1 To 2: x = i\ny = 1\n",
        "1:11: error: This For has no Next");
    row("Do without Loop", "Do While x\n  x = x - 1\n", "1:1: error: This Do has no Loop");
    row("Loop without Do", "x = 1\nLoop\n", "2:1: error: Loop without a Do");
    // The second condition is reported at Until, column 6; the Loop still closes the Do.
    row("Do with a condition at both ends", "Do While x\nLoop Until y\n",
        "2:6: error: A Do loop takes While or Until at one end only, not at both");
    row("While without Wend", "While x\n  x = x - 1\n", "1:1: error: This While has no Wend");
    row("Wend without While", "x = 1\nWend\n", "2:1: error: Wend without a While");
    row("Select Case without End Select", "Select Case x\n  Case 1\n",
        "1:1: error: This Select Case has no End Select");
    row("Case without Select Case", "x = 1\nCase 2\n", "2:1: error: Case without a Select Case");
    row("statement before the first Case", "Select Case x\n  y = 1\n  Case 1\nEnd Select\n",
        "2:3: error: Only Case can follow Select Case");
    row("Case after Case Else", "Select Case x\nCase Else\nCase 2\nEnd Select\n",
        "3:1: error: Case after Case Else");
    row("With without End With", "With o\n  .Name = 1\n", "1:1: error: This With has no End With");
    row("End With without With", "x = 1\nEnd With\n", "2:1: error: End With without a With");
    // The With block is already closed when the third line comes, so its leading dot has no object
    // to belong to.
    row(".member outside With", "With o\nEnd With\n.Name = 1\n",
        "3:1: error: A .member outside a With block");
    // Procedures do not nest, so a new Sub shows that the one before it was left open. A is
    // reported at its own line, and the End Sub goes to B.
    row("Sub without End Sub before the next Sub", "Sub A\n  x = 1\nSub B\nEnd Sub\n",
        "1:1: error: Sub A has no End Sub");
    row("Public Sub after a Sub without End Sub", "Sub A\n  x = 1\nPublic Sub B\nEnd Sub\n",
        "1:1: error: Sub A has no End Sub");
    row("Function without End Function at the end", "Function F(a)\n  F = a\n",
        "1:1: error: Function F has no End Function");
    // The wrong end closes the Sub anyway; only the mismatch is reported.
    row("End Function ending a Sub", "Sub A\nEnd Function\n",
        "2:1: error: End Function cannot end Sub A: write End Sub");
    row("End Sub without Sub", "x = 1\nEnd Sub\n", "2:1: error: End Sub without a Sub");
    row("End alone", "x = 1\nEnd\n",
        "2:1: error: End must say what it ends: End If, End Sub, End Function, End Property, End "
        "Select, End With or End Class");
    row("Class without End Class", "Class C\n  Dim x\n", "1:1: error: Class C has no End Class");
    row("statement directly in a Class", "Class C\n  x = 1\nEnd Class\n",
        "2:3: error: Only declarations and procedures go directly inside a Class");
    row("Property outside a Class", "Property Get P\nEnd Property\n",
        "1:1: error: Property procedures belong inside a Class");

    // Exit outside its block.
    row("Exit Sub in the global code", "x = 1\nExit Sub\n", "2:1: error: Exit Sub outside a Sub");
    // Being inside some procedure is not enough: the word after Exit has to match the kind of
    // procedure around it.
    row("Exit Function in a Sub", "Sub A\n  Exit Function\nEnd Sub\n",
        "2:3: error: Exit Function outside a Function");
    row("Exit Property in a Function", "Function F\n  Exit Property\nEnd Function\n",
        "2:3: error: Exit Property outside a Property");
    // The Do around it does not help, since Exit For looks for a For loop. The next row is the
    // reverse case.
    row("Exit For in a Do", "Sub A\n  Do\n    Exit For\n  Loop\nEnd Sub\n",
        "3:5: error: Exit For outside a For loop");
    row("Exit Do in a For", "For i = 1 To 2\n  Exit Do\nNext\n",
        "2:3: error: Exit Do outside a Do loop");
    row("Exit For of the loop around a Sub does not count",
        "Sub A\n  If x Then Exit For\nEnd Sub\n", "2:13: error: Exit For outside a For loop");

    // Names.
    row("Sub defined twice", "Sub A\nEnd Sub\n\nSub A\nEnd Sub\n",
        "4:5: error: Sub A is already defined at line 1");
    // Subs and Functions share one set of names, compared without regard to case. The message
    // keeps the spelling of the second definition and gives the line of the first.
    row("Function with the name of a Sub", "Sub Send\nEnd Sub\nFunction SEND()\nEnd Function\n",
        "3:10: error: Function SEND is already defined at line 1");
    row("Property Get twice",
        "Class C\nProperty Get P\nEnd Property\nProperty Get P\nEnd Property\nEnd Class\n",
        "4:14: error: Property P is already defined at line 2");
    // Column 8 is the A in the second Dim; c before it is accepted, and a and A are the same name.
    row("variable declared twice", "Dim a, b\nDim c, A\n", "2:8: error: A is already declared at line 1");
    // A parameter counts as declared on the line of its Sub, so a Dim of the same name in the body
    // is a repeat.
    row("parameter declared again", "Sub A(x)\n  Dim x\nEnd Sub\n",
        "2:7: error: x is already declared at line 1");
    row("undeclared variable", "Option Explicit\nDim a\na = b + 1\n",
        "3:5: error: b is not declared: with Option Explicit every variable needs a Dim");
    // n is used three times on two lines, but only the first use is reported.
    row("undeclared variable reported once in its procedure",
        "Option Explicit\nSub A\n  n = 1\n  n = n + 1\nEnd Sub\n",
        "3:3: error: n is not declared: with Option Explicit every variable needs a Dim");
    // A name used as a statement is taken for a call, so the message speaks of a missing Sub,
    // Function or variable and does not ask for a Dim.
    row("a procedure that is not defined", "Option Explicit\nNotify 1\n",
        "2:1: error: Notify is not declared: no Sub, Function or variable has that name");
    // Parentheses after the name give the same wording inside an expression, since Total(2) could
    // be a call or an array element.
    QTest::newRow("a function that is not defined")
        << QStringLiteral("Option Explicit\nDim x\nx = Total(2)\n")
        << QStringList{"3:5: error: Total is not declared: no Sub, Function or variable has that "
                       "name"};
    row("For does not declare its variable", "Option Explicit\nFor i = 1 To 2\nNext\n",
        "2:5: error: i is not declared: with Option Explicit every variable needs a Dim");
    // Declarations last only as far as their own procedure: A's n is unknown in B.
    row("a local of another procedure is not declared here",
        "Option Explicit\nSub A\n  Dim n\nEnd Sub\nSub B\n  n = 2\nEnd Sub\n",
        "6:3: error: n is not declared: with Option Explicit every variable needs a Dim");
    row("Option Explicit after a statement", "Dim a\nOption Explicit\n",
        "2:1: error: Option Explicit must come before every other statement");
    row("New of an unknown class", "Set o = New Helper\n",
        "1:13: error: No Class Helper is defined in this script");

    // Strings, continuations, characters.
    row("unterminated string", "x = \"abc\ny = 2\n",
        "1:5: error: This string has no closing quote");
    // The two quotes at the end form a doubled pair, so the string is still open when the line
    // ends. The column is that of the opening quote.
    row("doubled quote does not close", "x = \"say \"\"hi\"\"\n",
        "1:5: error: This string has no closing quote");
    row("unterminated date", "d = #1/1/2000\n", "1:5: error: This date has no closing #");
    row("unterminated bracketed name", "[my name = 1\n", "1:1: error: This [name] has no closing ]");
    row("continuation at the end of the text", "x = 1 + _", "1:9: error: Nothing follows the line continuation _");
    // The blank line does not count as the continued line, and y = 2 below it is read as a
    // statement of its own.
    row("continuation before a blank line", "x = 1 + _\n\ny = 2\n",
        "1:9: error: Nothing follows the line continuation _");
    row("continuation before a comment", "x = 1 + _ ' more\n    2\n",
        "1:9: error: A comment cannot follow the line continuation _");
    // The underscore is reported at column 7, where it stands, and the + 2 after it brings no
    // second finding.
    row("continuation inside a line", "x = 1 _ + 2\n",
        "1:7: error: The line continuation _ must be the last thing on its line");
    // Left$ fails at the $ alone, column 9, and the rest of the call is passed over without
    // another finding.
    row("invalid character", "s = Left$(x, 2)\n", "1:9: error: VBScript has no use for the character $");
    // Only the opening quote is reported, although the closing one is just as invalid: one finding
    // for the statement is enough.
    row("typographic quotes pasted from a letter", "s = \u201chello\u201d\n",
        "1:5: error: VBScript has no use for the character \u201c");
    // A control character cannot be shown in a message, so it is named by its code point. In the
    // literal, the space after \x01 ends the escape, so the 2 is a character of its own.
    row("control character", "x = 1 \x01 2\n", "1:7: error: VBScript has no use for the character U+0001");
    row("name beginning with an underscore", "_x = 1\n", "1:1: error: A name cannot begin with _");

    // Statements that do not parse.
    row("missing expression", "x = \n", "1:5: error: Expected an expression, found the end of the line");
    row("missing closing parenthesis", "x = (1 + 2\n", "1:11: error: Expected ')', found the end of the line");
    // The finding points at the opening parenthesis, column 7, because with two arguments the
    // parentheses cannot simply be part of an expression.
    row("Sub called with parentheses around two arguments", "Notify(a, b)\n",
        "1:7: error: A procedure called with its arguments in parentheses needs Call: write Name "
        "a, b or Call Name(a, b)");
    row("Call without parentheses", "Call Notify a, b\n",
        "1:13: error: Call takes its arguments in parentheses: Call Name(a, b)");
    // The 1 is a valid value; column 13 is the + that follows it and turns it into an expression.
    row("Const with an expression", "Const A = 1 + 2\n",
        "1:13: error: Const takes a plain value such as 10 or \"text\", not an expression");
    // The value given to n does not matter: a size in Dim has to be written as a number.
    row("Dim sized by a variable", "n = 3\nDim a(n)\n",
        "2:7: error: An array's size in a declaration must be a whole number; use ReDim for a "
        "size held in a variable");
    row("ReDim without a size", "ReDim a\n", "1:8: error: ReDim needs the array's new size in parentheses");
    row("GoTo", "GoTo Done\n", "1:1: error: VBScript has no GoTo; only On Error GoTo 0");
    row("On Error GoTo a label", "On Error GoTo Failed\n",
        "1:10: error: On Error takes Resume Next or GoTo 0");
    // a b reads as a call of a with the argument b, so the first surplus name is c at column 5.
    row("two names side by side", "Dim a\na b c\n",
        "2:5: error: Expected ',' or the end of the statement, found 'c'");
    row("keyword where a statement starts", "Then x = 1\n", "1:1: error: Expected a statement, found 'Then'");
    row("Public inside a Sub", "Sub A\n  Public x\nEnd Sub\n",
        "2:3: error: Public and Private declare names outside procedures; use Dim here");
    row("Default outside a Class", "Public Default Function F\nEnd Function\n",
        "1:8: error: Default goes only with Public, on a procedure inside a Class");

    // Script blocks.
    row("SCRIPT block not closed", "<SCRIPT RunAt=Server Language=VBScript>\nx = 1\n",
        "1:1: error: This <SCRIPT> block has no </SCRIPT>");
    row("closing tag without an opening one",
        "<SCRIPT RunAt=Server Language=VBScript>\nx = 1\n</SCRIPT>\n</SCRIPT>\n",
        "4:1: error: </SCRIPT> without a <SCRIPT> tag that opens the block");
    // Only the inner tag is reported. The one closing tag after it ends the open block, so there
    // is no finding about a missing end.
    row("SCRIPT tag inside an open block",
        "<SCRIPT RunAt=Server Language=VBScript>\nx = 1\n<SCRIPT RunAt=Server Language=VBScript>\n"
        "</SCRIPT>\n",
        "3:1: error: A <SCRIPT> tag inside an open script block: end the block with </SCRIPT> "
        "before it");
    // The closing tag also ends everything still open inside the block, and the If is reported at
    // its own line.
    row("a block ends its open If",
        "<SCRIPT RunAt=Server Language=VBScript>\nIf x Then\n</SCRIPT>\n",
        "2:1: error: This If has no End If");
    // Each block is compiled on its own: a procedure cannot run on into the
    // next one.
    QTest::newRow("a second block does not close the first block's Sub")
        << QStringLiteral("<SCRIPT RunAt=Server Language=VBScript>\nSub A\n</SCRIPT>\n"
                          "<SCRIPT RunAt=Server Language=VBScript>\nEnd Sub\n</SCRIPT>\n")
        << QStringList{"2:1: error: Sub A has no End Sub", "5:1: error: End Sub without a Sub"};
}

void tst_ScriptChecker::faults()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    // No options are passed, so no finding about the agent's events can get into these rows.
    QCOMPARE(described(checkScript(script)), expected);
}

void tst_ScriptChecker::cleanScripts_data()
{
    QTest::addColumn<QString>("path");
    const QStringList samples = scriptFiles(QStringLiteral(QUILLON_SAMPLES_DIR));
    const QStringList corpus = scriptFiles(QStringLiteral(QUILLON_CORPUS_DIR));
    // The corpus is meant to cover the language; a lost directory must not
    // pass for a clean one.
    QVERIFY(samples.size() >= 3);
    // These minimums turn a wrong directory or a loss of files into a failure; with an empty list
    // there would be no rows to fail.
    QVERIFY(corpus.size() >= 30);
    for (const QString &path : samples + corpus)
        QTest::newRow(qPrintable(QDir(path).dirName())) << path;
}

void tst_ScriptChecker::cleanScripts()
{
    QFETCH(QString, path);
    const QString script = readFile(path);
    // readFile returns an empty string on failure, and an empty script would give no findings, so
    // an unreadable file has to be caught here.
    QVERIFY(!script.isEmpty());
    QCOMPARE(described(checkScript(script)), QStringList());
    // The same script as a file with Windows line ends.
    QString crlf = script;
    // This expects files with bare line feeds: a CR LF already in the script would turn into CR CR
    // LF.
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    QCOMPARE(described(checkScript(crlf)), QStringList());
}

void tst_ScriptChecker::eventProcedures_data()
{
    QTest::addColumn<QString>("script");
    // A sum of event bits, as the rows show: 1 is Scheduled, 2 New Item, 4 Item Changed and 8 Item
    // Deleted.
    QTest::addColumn<int>("mask");
    QTest::addColumn<QStringList>("expected");

    // The procedure has an empty body, which matters below: this script and `replying` differ in
    // just that, and the warnings differ with it.
    const QString created = kAgentHead + QStringLiteral("Sub Folder_OnMessageCreated\nEnd Sub\n")
        + kAgentTail;
    QTest::newRow("bound to New Item with its procedure") << created << 2 << QStringList{};
    // 2 | 4 binds two events. New Item has its procedure, so only Item Changed is reported, at the
    // script's opening tag because there is no better place.
    QTest::newRow("bound to Item Changed without its procedure")
        << created << (2 | 4)
        << QStringList{"1:1: warning: The agent is bound to Item Changed, but the script has no "
                       "Folder_OnMessageUpdated procedure"};
    const QString replying = kAgentHead
        + QStringLiteral("Sub Folder_OnMessageCreated\n  Script.Response = 1\nEnd Sub\n")
        + kAgentTail;
    QTest::newRow("an empty procedure for an event it is not bound to is a stub")
        << created << 4 << QStringList{
               "1:1: warning: The agent is bound to Item Changed, but the script has no "
               "Folder_OnMessageUpdated procedure"};
    // Both kinds of warning at once: the missing procedure at the tag, and the one that never runs
    // at its name, column 5 after "Sub ". They come in order of position.
    QTest::newRow("a procedure for an event it is not bound to")
        << replying << 1
        << QStringList{"1:1: warning: The agent is bound to Scheduled, but the script has no "
                       "Folder_OnTimer procedure",
                       "2:5: warning: Folder_OnMessageCreated never runs: the agent is not bound "
                       "to New Item"};
    // 1 | 8 asks for Folder_OnTimer and Folder_OnMessageDeleted. Both are found although their
    // case differs and one is a Function.
    QTest::newRow("names in any case, and Functions too")
        << kAgentHead + QStringLiteral("Function FOLDER_ONTIMER()\nEnd Function\n")
               + QStringLiteral("Sub folder_onmessagedeleted\nEnd Sub\n") + kAgentTail
        << (1 | 8) << QStringList{};
    // A mask of 0 is not the same as no options: the events are still checked, and none of them is
    // bound.
    QTest::newRow("an agent without events has no procedure that runs")
        << replying << 0
        << QStringList{"2:5: warning: Folder_OnMessageCreated never runs: the agent is not bound "
                       "to New Item"};
    // A procedure counts only at the top level of the script. The method inside C is passed over,
    // so the Scheduled event still lacks its procedure.
    QTest::newRow("a class's method of that name is no event procedure")
        << kAgentHead + QStringLiteral("Class C\nSub Folder_OnTimer\nEnd Sub\nEnd Class\n") + kAgentTail
        << 1
        << QStringList{"1:1: warning: The agent is bound to Scheduled, but the script has no "
                       "Folder_OnTimer procedure"};
    QTest::newRow("all four events, the missing ones at the script's tag")
        << QStringLiteral("' notes\n") + kAgentHead + kAgentTail << 15
        << QStringList{
               "2:1: warning: The agent is bound to New Item, but the script has no "
               "Folder_OnMessageCreated procedure",
               "2:1: warning: The agent is bound to Item Changed, but the script has no "
               "Folder_OnMessageUpdated procedure",
               "2:1: warning: The agent is bound to Item Deleted, but the script has no "
               "Folder_OnMessageDeleted procedure",
               "2:1: warning: The agent is bound to Scheduled, but the script has no "
               "Folder_OnTimer procedure"};
}

void tst_ScriptChecker::eventProcedures()
{
    QFETCH(QString, script);
    QFETCH(int, mask);
    QFETCH(QStringList, expected);
    ScriptCheckOptions options;
    options.eventMask = mask;
    QCOMPARE(described(checkScript(script, options)), expected);
    // Without the agent's events nothing is said about them.
    QCOMPARE(described(checkScript(script)), QStringList());
}

void tst_ScriptChecker::findingsAreUnderlinedWhereTheyAre()
{
    // The column counts characters of the line (a tab is one), and the
    // length covers what is wrong: here the keyword pair and the name.
    const QString script = QStringLiteral("\tx = 1\r\n\tEnd If\r\nSub Notify(a)\r\n");
    const QList<ScriptFinding> findings = checkScript(script);
    // The count is checked first because at() on a missing entry would stop the whole program and
    // not just this test.
    QCOMPARE(findings.size(), 2);
    QCOMPARE(findings.at(0).line, 2);
    QCOMPARE(findings.at(0).column, 2);
    QCOMPARE(findings.at(0).length, 6);
    // Offsets count from the start of the whole text, CR and LF included. The first line takes 6
    // characters and its end 2, then comes a tab at offset 8, so End If begins at 9.
    QCOMPARE(script.mid(findings.at(0).offset, findings.at(0).length), QStringLiteral("End If"));
    QCOMPARE(findings.at(1).line, 3);
    QCOMPARE(findings.at(1).column, 1);
    // The second line ends at offset 17, where Sub Notify begins. The length stops after the name
    // and leaves out the parameter list.
    QCOMPARE(script.mid(findings.at(1).offset, findings.at(1).length), QStringLiteral("Sub Notify"));
    QCOMPARE(findings.at(1).text, QStringLiteral("Sub Notify has no End Sub"));
}

void tst_ScriptChecker::summary_data()
{
    QTest::addColumn<int>("errors");
    QTest::addColumn<int>("warnings");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << 0 << 0 << "No errors";
    QTest::newRow("one of each") << 1 << 1 << "1 error, 1 warning";
    // Each count has its own plural, and a count of zero is left out, as the next row shows; only
    // when both are zero does the text say "No errors".
    QTest::newRow("several errors, one warning") << 2 << 1 << "2 errors, 1 warning";
    QTest::newRow("warnings only") << 0 << 3 << "3 warnings";
}

void tst_ScriptChecker::summary()
{
    QFETCH(int, errors);
    QFETCH(int, warnings);
    QFETCH(QString, expected);
    QCOMPARE(findingsSummary(FindingCounts{errors, warnings}), expected);
}

void tst_ScriptChecker::brokenInputNeverCrashesOrStalls()
{
    QList<QString> inputs;
    // The fixed seed makes the same inputs each time as long as the corpus is unchanged, so an
    // index in a failure message leads back to its input.
    QRandomGenerator random(20240611);

    // Every corpus script cut short at random places.
    for (const QString &path : scriptFiles(QStringLiteral(QUILLON_CORPUS_DIR))) {
        const QString script = readFile(path);
        // bounded() leaves out its upper limit, so size + 1 allows each cut from the empty text up
        // to the complete script.
        for (int i = 0; i < 5; ++i)
            inputs << script.left(random.bounded(script.size() + 1));
    }
    // Random bytes, decoded as a file would be.
    for (int i = 0; i < 150; ++i) {
        // From 1 to 4095 bytes. The array starts uninitialised and is filled completely by the
        // loop below before it is read.
        QByteArray bytes(random.bounded(1, 4096), Qt::Uninitialized);
        for (char &c : bytes)
            c = char(random.bounded(256));
        // The same bytes are decoded twice: as UTF-8, where invalid sequences become replacement
        // characters, and as Latin-1, where each byte becomes one character, control characters
        // included.
        inputs << QString::fromUtf8(bytes) << QString::fromLatin1(bytes);
    }
    // The language's own words in random order: the parser's recovery
    // meets every kind of unfinished statement.
    const QStringList words = QStringLiteral(
        "If Then Else ElseIf End Sub Function Property Get Let Set Class For Each In To Step "
        "Next Do Loop While Until Wend Select Case With Exit Dim ReDim Preserve Const Public "
        "Private Default Option Explicit On Error Resume GoTo Call New Nothing Not And Or Is "
        "x y obj . , ( ) : = <> + - * / & ^ _ \" ' 1 2.5 #1/1/2000# [a b] <SCRIPT> </SCRIPT>")
                                  .split(QLatin1Char(' '));
    for (int i = 0; i < 150; ++i) {
        QString soup;
        const int count = random.bounded(1, 400);
        for (int w = 0; w < count; ++w) {
            soup += words.at(random.bounded(words.size()));
            // One time in six a line feed follows the word, so lines have about six words on
            // average and statements break off in odd places.
            soup += random.bounded(6) == 0 ? QStringLiteral("\n") : QStringLiteral(" ");
        }
        inputs << soup;
    }
    // Nesting no one writes, which must not run the parser off its stack.
    inputs << QString(20000, QLatin1Char('(')) << QStringLiteral("x = ") + QString(20000, QLatin1Char('('))
           << QStringLiteral("x = ") + QStringLiteral("Not ").repeated(20000) + QStringLiteral("y")
           << QStringLiteral("x = ") + QStringLiteral("-").repeated(20000) + QStringLiteral("1")
           << QStringLiteral("If x Then\n").repeated(2000) << QStringLiteral("End If\n").repeated(2000)
           << QStringLiteral("x = a(").repeated(3000) << QStringLiteral("_\n").repeated(5000)
           << QStringLiteral("If a Then If b Then ").repeated(2000);

    // What counts is that every input comes back, and soon; a slow one is
    // timed twice more before it fails, so that a busy machine's pauses do
    // not.
    constexpr qint64 kLimitNs = 50'000'000;
    qint64 slowest = 0;
    // The index stays -1 until an input takes measurable time; it is used only in the closing
    // message.
    int slowestIndex = -1;
    for (int i = 0; i < inputs.size(); ++i) {
        QElapsedTimer timer;
        timer.start();
        const QList<ScriptFinding> findings = checkScript(inputs.at(i));
        qint64 spent = timer.nsecsElapsed();
        // At most two more runs, and only while the best time is still over the limit of 50 ms.
        // Keeping the smallest time means that one undisturbed run is enough to pass.
        for (int again = 0; again < 2 && spent > kLimitNs; ++again) {
            timer.restart();
            checkScript(inputs.at(i));
            spent = std::min(spent, timer.nsecsElapsed());
        }
        // The index is that of the input in the list, and the time is turned from nanoseconds into
        // milliseconds.
        QVERIFY2(spent <= kLimitNs, qPrintable(QStringLiteral("input %1 took %2 ms")
                                                   .arg(i)
                                                   .arg(spent / 1e6)));
        if (spent > slowest) {
            slowest = spent;
            slowestIndex = i;
        }
        // The findings come from the first, timed run. Lines and columns start at 1, and the
        // length is at least 1 even for a fault at the end of a line, so there is always something
        // to underline.
        for (const ScriptFinding &finding : findings) {
            QVERIFY(finding.line >= 1);
            QVERIFY(finding.column >= 1);
            QVERIFY(finding.length >= 1);
            QVERIFY(!finding.text.isEmpty());
        }
    }
    // The size is cast because %lld needs a long long, while the type of size() depends on the
    // platform.
    qInfo("%lld inputs, the slowest (%d) in %.2f ms", qlonglong(inputs.size()), slowestIndex,
          slowest / 1e6);
}

// The checker works on strings alone, so the test needs no GUI application and runs without a
// display.
QTEST_GUILESS_MAIN(tst_ScriptChecker)
#include "tst_scriptchecker.moc"
