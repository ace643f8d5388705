// SPDX-License-Identifier: Apache-2.0
// The checker: the text is cut into the code of its <SCRIPT> blocks, each
// block into tokens (the highlighter's, vbscriptlexer.h) and lines, and a
// recursive-descent parser reads the statements of each line against a
// stack of the blocks that are open. Names are collected as they are
// declared and resolved once the whole script is read, since VBScript lets
// a procedure use a global declared further down.
//
// A statement that does not parse is reported once and skipped to its end;
// a block that closes something else reports the blocks left open inside
// it and closes the one named, so that one mistake gives one finding.
#include "textedit/vbscript/vbscriptchecker.h"

#include "textedit/vbscript/vbscriptlexer.h"
#include "textedit/vbscript/vbscriptnames.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <deque>
#include <optional>
#include <tuple>
#include <vector>

namespace quillon {

namespace {

using Severity = ScriptFinding::Severity;

// Deeper nesting than this in one expression is no script anyone wrote;
// the limit keeps the parser's recursion off the end of the stack.
constexpr int kMaxNesting = 100;

// Shared by literal(), for a value that is no literal, and constStatement(), for a literal with an
// operator after it.
const QString kConstNeedsLiteral =
    QStringLiteral("Const takes a plain value such as 10 or \"text\", not an expression");

// None marks a token that is no keyword. The tokenizer sets a keyword only on a plain word that
// does not follow a dot, so the parser can compare `kw` on a token of any type without looking at
// the type first.
enum class Kw : quint8 {
    None, And, ByRef, ByVal, Call, Case, Class, Const, Default, Dim, Do, Each, Else, ElseIf,
    Empty, End, Eqv, Erase, Exit, Explicit, False, For, Function, Get, GoTo, If, Imp, In, Is,
    Let, Loop, Me, Mod, New, Next, Not, Nothing, Null, On, Option, Or, Preserve, Private,
    Property, Public, ReDim, Resume, Select, Set, Step, Sub, Then, To, True, Until, Wend, While,
    With, Xor, Error
};

struct KeywordInfo
{
    Kw kw = Kw::None;
    // False for words such as Step, Get or Error, which mean something in one place of a statement
    // and may be a variable's name elsewhere. isIdentifier lets those through.
    bool reserved = false; // never a variable's name
};

// Built on the first call and shared afterwards. The keys are lower case, so a caller must lower
// the word before looking it up; the language ignores case.
const QHash<QString, KeywordInfo> &keywordTable()
{
    static const QHash<QString, KeywordInfo> table = [] {
        QHash<QString, KeywordInfo> t;
        const auto add = [&t](const char *word, Kw kw, bool reserved) {
            t.insert(QString::fromLatin1(word), KeywordInfo{kw, reserved});
        };
        add("and", Kw::And, true);         add("byref", Kw::ByRef, true);
        add("byval", Kw::ByVal, true);     add("call", Kw::Call, true);
        add("case", Kw::Case, true);       add("class", Kw::Class, true);
        add("const", Kw::Const, true);     add("default", Kw::Default, false);
        add("dim", Kw::Dim, true);         add("do", Kw::Do, true);
        add("each", Kw::Each, true);       add("else", Kw::Else, true);
        add("elseif", Kw::ElseIf, true);   add("empty", Kw::Empty, true);
        add("end", Kw::End, true);         add("eqv", Kw::Eqv, true);
        add("erase", Kw::Erase, true);     add("exit", Kw::Exit, true);
        add("explicit", Kw::Explicit, false); add("false", Kw::False, true);
        add("for", Kw::For, true);         add("function", Kw::Function, true);
        add("get", Kw::Get, false);        add("goto", Kw::GoTo, true);
        add("if", Kw::If, true);           add("imp", Kw::Imp, true);
        add("in", Kw::In, true);           add("is", Kw::Is, true);
        add("let", Kw::Let, false);        add("loop", Kw::Loop, true);
        add("me", Kw::Me, true);           add("mod", Kw::Mod, true);
        add("new", Kw::New, true);         add("next", Kw::Next, true);
        add("not", Kw::Not, true);         add("nothing", Kw::Nothing, true);
        add("null", Kw::Null, true);       add("on", Kw::On, true);
        add("option", Kw::Option, true);   add("or", Kw::Or, true);
        add("preserve", Kw::Preserve, false); add("private", Kw::Private, true);
        add("property", Kw::Property, true); add("public", Kw::Public, true);
        add("redim", Kw::ReDim, true);     add("resume", Kw::Resume, false);
        add("select", Kw::Select, true);   add("set", Kw::Set, true);
        add("step", Kw::Step, false);      add("sub", Kw::Sub, true);
        add("then", Kw::Then, true);       add("to", Kw::To, true);
        add("true", Kw::True, true);       add("until", Kw::Until, true);
        add("wend", Kw::Wend, true);       add("while", Kw::While, true);
        add("with", Kw::With, true);       add("xor", Kw::Xor, true);
        add("error", Kw::Error, false);
        return t;
    }();
    return table;
}

// --- tokens the parser reads ------------------------------------------------

struct Tok
{
    // Word is a bare word, keyword or not; Name is one written in brackets. Eol ends a logical
    // line and End a unit. Bad stands for something the tokenizer has already reported, and
    // Parser::fail stays silent on it.
    enum class Type : quint8 { Word, Name, String, Number, Date, Op, Eol, End, Bad };
    Type type = Type::End;
    Kw kw = Kw::None;
    bool reserved = false;
    int line = 0;   // from 0
    int column = 0; // from 0
    int length = 0;
    // A view into the text given to checkScript, not a copy. Tokens kept until finish() still
    // point there, so that text must outlive the parser. Eol and End have no text.
    QStringView text;
};

// The length test keeps '<' from matching the first character of "<=" or "<>".
bool isOp(const Tok &t, char c)
{
    return t.type == Tok::Type::Op && t.text.size() == 1 && t.text.at(0) == QLatin1Char(c);
}

// A name a statement may declare or use: not a reserved word.
bool isIdentifier(const Tok &t)
{
    return t.type == Tok::Type::Name || (t.type == Tok::Type::Word && !t.reserved);
}

// The form under which names are declared and looked up. Lower case makes Total and TOTAL one
// name, and dropping the brackets makes [Total] the same name too. An unclosed "[abc" has no
// bracket at its end to drop and gives "abc".
QString nameKey(const Tok &t)
{
    if (t.type == Tok::Type::Name) {
        QStringView inner = t.text.mid(1);
        if (inner.endsWith(QLatin1Char(']')))
            inner.chop(1);
        return inner.toString().toLower();
    }
    return t.text.toString().toLower();
}

QString shown(const Tok &t)
{
    switch (t.type) {
    case Tok::Type::Eol:
        return QStringLiteral("the end of the line");
    case Tok::Type::End:
        return QStringLiteral("the end of the script");
    default: {
        QString text = t.text.toString();
        // Long tokens, such as a whole string, would swamp the message: 25 characters or more
        // become the first 21 and three dots, 24 in total.
        if (text.size() > 24)
            text = text.left(21) + QStringLiteral("...");
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    }
}

// --- blocks and names ---------------------------------------------------------

enum class Block : quint8 { If, Select, For, ForEach, Do, While, With, Sub, Function, Property, Class };

bool isProcedure(Block b)
{
    return b == Block::Sub || b == Block::Function || b == Block::Property;
}

// The blocks that bring a scope of their own. inBlock stops its search at them, and misspelledEnd
// lets their End reach across an open procedure.
bool isDefinition(Block b)
{
    return isProcedure(b) || b == Block::Class;
}

// Empty for the blocks that have no name of their own; the callers ask only for procedures and
// classes.
QString blockWord(Block b)
{
    switch (b) {
    case Block::Sub: return QStringLiteral("Sub");
    case Block::Function: return QStringLiteral("Function");
    case Block::Property: return QStringLiteral("Property");
    case Block::Class: return QStringLiteral("Class");
    default: return {};
    }
}

struct Scope
{
    enum class Kind { Global, Class, Procedure };
    // What a name was declared as. declare() uses it to word a duplicate and to let the accessors
    // of a property share a name; finish() uses it to tell a class from other names after New.
    enum class What : quint8 { Variable, Constant, Parameter, Sub, Function, Property, Class };
    struct Declared
    {
        // Counted from 0 like a token's line; declare() adds 1 when it puts it into a message.
        int line = 0;
        What what = What::Variable;
        int accessors = 0; // Property: Get 1, Let 2, Set 4
    };
    struct Use
    {
        QString key;
        // Kept for the place and the spelling of the finding, should the name turn out to be
        // unknown.
        Tok tok;
        // Affects just the wording of the finding in finish(); the name is resolved the same way
        // either way.
        bool called = false; // the name of a procedure a statement calls
    };
    Kind kind = Kind::Global;
    // The next wider scope: the class or the global scope for a procedure, the global scope for a
    // class, null for the global one. finish() walks this chain.
    Scope *parent = nullptr;
    QHash<QString, Declared> names;
    QSet<QString> redimmed; // declared by ReDim unless a wider scope has them
    // In the order read. Chain keeps indexes into this list and nameStatement cuts its tail off
    // when it reads an argument again, so entries must not be reordered while a statement is being
    // read.
    std::vector<Use> uses;
};

// One open block on the parser's stack. The line, column and length mark the opening words,
// because a block left open is reported where it starts and not where the parser noticed.
struct Frame
{
    Block kind = Block::If;
    int line = 0;
    int column = 0;
    int length = 0;
    QString name;
    bool sawElse = false;
    bool sawCase = false;
    bool sawCaseElse = false;
    // Set for a Do with While or Until beside it, so that loopStatement can refuse a second
    // condition after Loop.
    bool conditionAtTop = false;
    // Set for procedures and classes, null for the other blocks; scope() reads it through the
    // frame.
    Scope *scope = nullptr;
};

// The statement being read does not parse; it is skipped to its end.
struct StatementError
{
};

// `mask` is the event's bit in the options' event mask, `name` the procedure looked for in the
// script, and `event` the wording shown to the user.
struct EventProcedure
{
    int mask;
    const char *name;
    const char *event;
};

const EventProcedure kEventProcedures[] = {
    {2, "Folder_OnMessageCreated", "New Item"},
    {4, "Folder_OnMessageUpdated", "Item Changed"},
    {8, "Folder_OnMessageDeleted", "Item Deleted"},
    {1, "Folder_OnTimer", "Scheduled"},
};

// --- the parser ---------------------------------------------------------------

int binaryPrecedence(const Tok &t);

// Call parseUnit once for each script block, in order, and finish() once at the end. The block
// stack starts anew with each unit, while scopes, Option Explicit and the noted procedures carry
// over, so one block can use what another declares. A failed statement throws StatementError,
// which is caught before statementList returns.
class Parser
{
public:
    explicit Parser(QList<ScriptFinding> &findings) : m_findings(findings)
    {
        // The global scope is the first element and has no parent.
        m_scopes.emplace_back();
        m_global = &m_scopes.back();
    }

    void parseUnit(std::vector<Tok> tokens);
    void finish(const ScriptCheckOptions &options, int tagLine, int tagColumn, int tagLength);

private:
    // Reporting.
    void report(int line, int column, int length, Severity severity, const QString &text);
    void report(const Tok &t, const QString &text) { report(t.line, t.column, t.length, Severity::Error, text); }
    void reportSpan(const Tok &from, const Tok &to, const QString &text);
    [[noreturn]] void fail(const Tok &t, const QString &text);
    [[noreturn]] void failExpected(const QString &what);

    // Tokens.
    const Tok &cur() const { return m_t[m_i]; }
    // Looking too far ahead gives the last token, which is the unit's End, so a caller needs no
    // bounds check.
    const Tok &peek(size_t ahead = 1) const { return m_t[std::min(m_i + ahead, m_t.size() - 1)]; }
    const Tok &previous() const { return m_t[m_i == 0 ? 0 : m_i - 1]; }
    void next()
    {
        // Stays on the End token instead of passing it, which keeps cur() valid; this relies on
        // the unit having at least that one token.
        if (m_i + 1 < m_t.size())
            ++m_i;
    }
    bool atLineEnd() const { return cur().type == Tok::Type::Eol || cur().type == Tok::Type::End; }
    bool atStatementEnd() const
    {
        // In a one-line If an Else ends the statement before it, as a colon does. Elsewhere Else
        // starts a statement of its own.
        return atLineEnd() || isOp(cur(), ':') || (m_inline > 0 && cur().kw == Kw::Else);
    }
    void expectKeyword(Kw kw, const QString &text);
    void expectOp(char c, const QString &text);
    Tok expectName(const QString &text);
    void skipToStatementEnd();
    template<typename Body>
    bool guarded(Body body);
    // `item` once, then again after each comma.
    template<typename Item>
    void commaSeparated(Item item);

    // Statements.
    void statementList();
    void statement();
    void statementBody();
    void optionStatement();
    void variableList(Scope::What what);
    void redimStatement();
    void constStatement();
    void accessStatement();
    void procedure(const Tok &start);
    void classStatement();
    void endStatement();
    void ifStatement();
    void elseIfStatement();
    void elseStatement();
    void selectStatement();
    void caseStatement();
    void forStatement();
    void nextStatement();
    void doStatement();
    void loopStatement();
    void whileStatement();
    void withStatement();
    void exitStatement();
    void callStatement();
    void setStatement();
    void onStatement();
    void eraseStatement();
    void nameStatement();
    bool misspelledEnd();

    // Expressions.
    void expression(int minPrecedence = 1);
    void operand(int minPrecedence);
    struct Chain
    {
        // The default stays when the chain starts with Me or a dot; being the largest size_t, it
        // fails the bounds test in markCalled.
        size_t firstUse = size_t(-1); // the chain's leading name among the scope's uses
        bool hasMembers = false;
        bool endsWithGroup = false;
        // Token index of the opening parenthesis of the last group. With groupUses, the number of
        // names recorded before that group, it lets nameStatement go back and read the group again
        // as part of an argument.
        size_t groupStart = 0;
        size_t groupUses = 0;
        int groupArguments = 0;
    };
    Chain target();
    void markCalled(const Chain &chain);
    void members(Chain &chain);
    int arguments();
    void literal();

    // Blocks.
    size_t floor() const { return m_floors.empty() ? 0 : m_floors.back(); }
    // The returned reference points into a vector: it holds until the next push or pop, so finish
    // with it before opening another block.
    Frame &push(Block kind, const Tok &at);
    void pop();
    void reportUnclosed(const Frame &frame);
    void popUnclosedAbove(size_t index);
    int findOpen(std::initializer_list<Block> kinds, bool crossProcedures);
    void close(std::initializer_list<Block> kinds, const Tok &from, const Tok &to,
               const QString &without, bool crossProcedures = false);
    void closeAll();
    const Frame *procedureFrame() const;
    Frame *classFrame();
    bool inBlock(std::initializer_list<Block> kinds) const;
    void unwindForDefinition(bool toGlobal);

    // Names.
    Scope &scope();
    void declare(Scope &in, const Tok &name, Scope::What what, int accessor = 0);
    void use(const Tok &name);

    QList<ScriptFinding> &m_findings;
    std::vector<Tok> m_t;
    size_t m_i = 0;
    std::vector<Frame> m_stack;
    // Where the one procedure and the one class open on the stack are, or
    // -1: asked at every statement, so kept rather than searched.
    int m_procedureAt = -1;
    int m_classAt = -1;
    std::vector<size_t> m_floors; // one per one-line If being read
    // Goes up and down together with the size of m_floors; above 0 it makes Else end a statement.
    int m_inline = 0;
    // Expression nesting. A thrown StatementError skips the decrement in expression(), so
    // statement() and guarded() set it back to 0.
    int m_depth = 0;
    bool m_failedStatement = false;
    // Set by elseStatement and elseIfStatement when code follows on their line, and cleared by
    // statementList as soon as it has acted on it.
    bool m_sameLineStatements = false;
    bool m_anyStatement = false;
    bool m_optionExplicit = false;
    // A deque because growing at the end leaves its elements where they are: m_global,
    // Scope::parent and Frame::scope are pointers into it, and a vector would leave them dangling.
    std::deque<Scope> m_scopes;
    Scope *m_global = nullptr;
    // Names after New, checked in finish() because the class may be defined further down.
    std::vector<Tok> m_classUses;
    // The first global Sub or Function of each name, with the token of that name so that an event
    // warning can point at it.
    QHash<QString, Tok> m_globalProcedures;
    QSet<QString> m_proceduresWithStatements; // of m_globalProcedures
};

void Parser::report(int line, int column, int length, Severity severity, const QString &text)
{
    m_findings.append(ScriptFinding{line + 1, column + 1, std::max(1, length), severity, text});
}

void Parser::reportSpan(const Tok &from, const Tok &to, const QString &text)
{
    // "End Sub" with End at column 0 and Sub at column 4 gives 4 + 3 - 0 = 7. When a line
    // continuation separates the two tokens, just the first one is marked, since a finding has a
    // length on one line.
    const int length = from.line == to.line ? to.column + to.length - from.column : from.length;
    report(from.line, from.column, length, Severity::Error, text);
}

void Parser::fail(const Tok &t, const QString &text)
{
    // A character the lexer already reported stops the statement quietly.
    if (t.type != Tok::Type::Bad)
        report(t, text);
    // Thrown for a Bad token as well: the statement is given up in both cases, and only the report
    // is left out.
    throw StatementError{};
}

void Parser::failExpected(const QString &what)
{
    fail(cur(), QStringLiteral("Expected %1, found %2").arg(what, shown(cur())));
}

void Parser::expectKeyword(Kw kw, const QString &text)
{
    if (cur().kw != kw)
        failExpected(text);
    next();
}

void Parser::expectOp(char c, const QString &text)
{
    if (!isOp(cur(), c))
        failExpected(text);
    next();
}

Tok Parser::expectName(const QString &text)
{
    if (!isIdentifier(cur()))
        failExpected(text);
    // A copy, because next() moves cur() on while the caller still needs the name for declaring or
    // reporting.
    const Tok name = cur();
    next();
    return name;
}

// Stops in front of the colon, the line end or the one-line If's Else without consuming it, so the
// caller's loop sees the same separator it would see after a good statement.
void Parser::skipToStatementEnd()
{
    while (!atStatementEnd())
        next();
}

// Like the catch in statement(), but it returns to the middle of a statement with the outcome.
// ifStatement uses it to open its block even though the condition did not parse.
template<typename Body>
bool Parser::guarded(Body body)
{
    try {
        body();
        return true;
    } catch (const StatementError &) {
        m_depth = 0;
        skipToStatementEnd();
        return false;
    }
}

// The item must consume something or fail. After a trailing comma it runs once more, finds no name
// or value, and reports that.
template<typename Item>
void Parser::commaSeparated(Item item)
{
    for (;;) {
        item();
        if (!isOp(cur(), ','))
            return;
        next();
    }
}

// --- statements ---------------------------------------------------------------

void Parser::parseUnit(std::vector<Tok> tokens)
{
    m_t = std::move(tokens);
    m_i = 0;
    // Blocks do not reach from one script block into the next; closeAll() has already reported
    // what the last unit left open. m_anyStatement is not reset, so an Option Explicit in a second
    // unit still counts as late once a statement has come before.
    m_stack.clear();
    m_procedureAt = m_classAt = -1;
    m_floors.clear();
    m_inline = 0;
    while (cur().type != Tok::Type::End) {
        statementList();
        if (cur().type == Tok::Type::Eol)
            next();
    }
    closeAll();
}

// Reads statements up to the end of the line, or up to an Else that belongs to a one-line If,
// which is left for ifStatement. That method calls back into this one for its two branches, so the
// two recurse. No StatementError gets out of here, which ifStatement needs to keep m_inline and
// m_floors in balance.
void Parser::statementList()
{
    while (!atLineEnd()) {
        if (isOp(cur(), ':')) {
            next();
            continue;
        }
        if (m_inline > 0 && cur().kw == Kw::Else)
            return;
        statement();
        if (m_sameLineStatements) {
            // Else, ElseIf ... Then: the block's first statement may follow
            // on the same line.
            m_sameLineStatements = false;
            continue;
        }
        // A statement that failed has been skipped to its end and passes this test, so it is not
        // reported twice. What arrives here parsed well but stopped early, as `x = 1 2` does at
        // the 2.
        if (!atStatementEnd()) {
            try {
                if (m_inline > 0 && cur().kw == Kw::End && peek().kw == Kw::If)
                    fail(cur(), QStringLiteral("A one-line If takes no End If: put the "
                                               "statements after Then on lines of their own"));
                failExpected(QStringLiteral("the end of the statement"));
            } catch (const StatementError &) {
                skipToStatementEnd();
            }
        }
    }
}

void Parser::statement()
{
    // Taken before the body is read, since the current token moves on. Option Explicit itself must
    // not count as a statement that came before it.
    const bool option = cur().kw == Kw::Option;
    m_depth = 0;
    // An event procedure left empty is a template's stub, no mistake: its
    // statements are counted, its End is none.
    const Frame *procedure = procedureFrame();
    // The name is copied out of the frame beforehand because the statement may pop that frame.
    // Methods of a class are left out: an event procedure is looked for among the global ones.
    const QString inProcedure = procedure && !classFrame() && cur().kw != Kw::End
                                    ? procedure->name.toLower()
                                    : QString();
    try {
        statementBody();
    } catch (const StatementError &) {
        skipToStatementEnd();
    }
    // A statement that failed to parse counts too, so an Option Explicit after it is still
    // reported as late.
    if (!option)
        m_anyStatement = true;
    if (!inProcedure.isEmpty())
        m_proceduresWithStatements.insert(inProcedure);
}

// Chooses the reader by the statement's first token. A reader stops after the last token it
// understands and need not check for leftovers, as statementList does that. `t` refers into m_t,
// which does not change during a unit, so it stays good after next().
void Parser::statementBody()
{
    const Tok &t = cur();
    // Within a one-line If that has opened no block yet, the top of the stack lies outside that
    // If, and its rules are not applied.
    if (!m_stack.empty() && m_stack.size() > floor()) {
        const Frame &top = m_stack.back();
        if (top.kind == Block::Class) {
            // End must pass, or the class could not be closed.
            switch (t.kw) {
            case Kw::Dim: case Kw::Public: case Kw::Private: case Kw::Const: case Kw::Sub:
            case Kw::Function: case Kw::Property: case Kw::End:
                break;
            default:
                fail(t, QStringLiteral("Only declarations and procedures go directly inside "
                                       "a Class"));
            }
        } else if (top.kind == Block::Select && !top.sawCase && t.kw != Kw::Case
                   && t.kw != Kw::End) {
            fail(t, QStringLiteral("Only Case can follow Select Case"));
        }
    }

    if (t.type == Tok::Type::Word) {
        switch (t.kw) {
        case Kw::Option: return optionStatement();
        case Kw::Dim:
            next();
            return variableList(Scope::What::Variable);
        case Kw::ReDim: return redimStatement();
        case Kw::Const: return constStatement();
        case Kw::Public: case Kw::Private: return accessStatement();
        case Kw::Sub: case Kw::Function: case Kw::Property: return procedure(t);
        case Kw::Class: return classStatement();
        case Kw::End: return endStatement();
        case Kw::If: return ifStatement();
        case Kw::ElseIf: return elseIfStatement();
        case Kw::Else: return elseStatement();
        case Kw::Select: return selectStatement();
        case Kw::Case: return caseStatement();
        case Kw::For: return forStatement();
        case Kw::Next: return nextStatement();
        case Kw::Do: return doStatement();
        case Kw::Loop: return loopStatement();
        case Kw::While: return whileStatement();
        case Kw::Wend: {
            const Tok wend = t;
            next();
            return close({Block::While}, wend, wend, QStringLiteral("Wend without a While"));
        }
        case Kw::With: return withStatement();
        case Kw::Exit: return exitStatement();
        case Kw::Call: return callStatement();
        case Kw::Set: return setStatement();
        case Kw::Let:
            // `Let x = 1` drops the keyword and reads an assignment. In `Let = 1` no name follows,
            // so Let is itself the variable.
            if (isIdentifier(peek()))
                next();
            return nameStatement();
        case Kw::On: return onStatement();
        case Kw::Erase: return eraseStatement();
        case Kw::GoTo:
            fail(t, QStringLiteral("VBScript has no GoTo; only On Error GoTo 0"));
        case Kw::Me: return nameStatement();
        default:
            // A reserved word such as Then or To cannot begin a statement; one that is not
            // reserved, such as Step, is read as a name.
            if (t.reserved)
                failExpected(QStringLiteral("a statement"));
            return nameStatement();
        }
    }
    if (t.type == Tok::Type::Name || isOp(t, '.'))
        return nameStatement();
    failExpected(QStringLiteral("a statement"));
}

void Parser::optionStatement()
{
    const Tok option = cur();
    next();
    if (cur().kw != Kw::Explicit)
        failExpected(QStringLiteral("Explicit after Option"));
    const Tok explicitWord = cur();
    next();
    if (m_anyStatement || !m_stack.empty())
        reportSpan(option, explicitWord,
                   QStringLiteral("Option Explicit must come before every other statement"));
    // Takes effect even when it was reported as misplaced, so undeclared names in the script are
    // still found.
    m_optionExplicit = true;
}

// The list after Dim, Public or Private, as in `Dim a(2, 3), b(), c`. Each name goes into the
// scope being read before its size is looked at, so a wrong size does not also make the later uses
// of the name undeclared.
void Parser::variableList(Scope::What what)
{
    commaSeparated([&] {
        const Tok name = expectName(QStringLiteral("a variable's name"));
        declare(scope(), name, what);
        if (isOp(cur(), '(')) {
            next();
            if (!isOp(cur(), ')')) {
                commaSeparated([&] {
                    if (cur().type != Tok::Type::Number)
                        fail(cur(), QStringLiteral("An array's size in a declaration must be a "
                                                   "whole number; use ReDim for a size held in "
                                                   "a variable"));
                    next();
                });
            }
            expectOp(')', QStringLiteral("')'"));
        }
    });
}

void Parser::redimStatement()
{
    next();
    if (cur().kw == Kw::Preserve)
        next();
    commaSeparated([&] {
        const Tok name = expectName(QStringLiteral("the name of an array"));
        // Kept apart from the declared names: ReDim may be repeated for one array, and declare()
        // would call the second one a duplicate. finish() accepts a name from either set.
        scope().redimmed.insert(nameKey(name));
        if (!isOp(cur(), '('))
            fail(cur(), QStringLiteral("ReDim needs the array's new size in parentheses"));
        // The size may be any expression, and the names in it are recorded as uses.
        arguments();
    });
}

// Reads one plain value with at most one sign before it. Operators after the value are left to
// constStatement.
void Parser::literal()
{
    if (isOp(cur(), '-') || isOp(cur(), '+'))
        next();
    const Tok &t = cur();
    switch (t.type) {
    case Tok::Type::Number: case Tok::Type::String: case Tok::Type::Date:
        next();
        break;
    case Tok::Type::Word:
        if (t.kw == Kw::True || t.kw == Kw::False || t.kw == Kw::Null || t.kw == Kw::Empty
            || t.kw == Kw::Nothing) {
            next();
            break;
        }
        [[fallthrough]];
    default:
        fail(t, kConstNeedsLiteral);
    }
}

void Parser::constStatement()
{
    next();
    commaSeparated([&] {
        const Tok name = expectName(QStringLiteral("the constant's name"));
        declare(scope(), name, Scope::What::Constant);
        expectOp('=', QStringLiteral("'='"));
        literal();
        // In `Const A = 10 + 5` literal() takes the 10 and stops at '+', whose precedence is 9.
        // Reporting it here gives the message about constants instead of a general one about the
        // end of the statement.
        if (binaryPrecedence(cur()) > 0)
            fail(cur(), kConstNeedsLiteral);
    });
}

void Parser::accessStatement()
{
    // Passed on as the start of the procedure, so that a finding about the heading begins at
    // Public or Private.
    const Tok access = cur();
    next();
    bool isDefault = false;
    if (cur().kw == Kw::Default) {
        // Reported without stopping: the procedure's End still closes it.
        if (access.kw != Kw::Public || !classFrame())
            report(cur(), QStringLiteral("Default goes only with Public, on a procedure inside "
                                         "a Class"));
        isDefault = true;
        next();
    }
    switch (cur().kw) {
    case Kw::Sub: case Kw::Function: case Kw::Property:
        // Inside another procedure this one reports that one's missing End.
        return procedure(access);
    default:
        break;
    }
    if (isDefault)
        failExpected(QStringLiteral("Sub, Function or Property"));
    // Tested after the procedure keywords: `Public Sub` inside a Sub that lacks its End must reach
    // procedure(), which closes the earlier one.
    if (procedureFrame())
        fail(access, QStringLiteral("Public and Private declare names outside procedures; "
                                    "use Dim here"));
    if (cur().kw == Kw::Const)
        return constStatement();
    return variableList(Scope::What::Variable);
}

// Reports and closes what is still open before a new procedure or class begins. A procedure may
// stay inside a class, so without `toGlobal` the loop stops there; a class closes everything. The
// loop ignores m_floors, so both callers refuse a one-line If beforehand.
void Parser::unwindForDefinition(bool toGlobal)
{
    while (!m_stack.empty() && (toGlobal || m_stack.back().kind != Block::Class)) {
        reportUnclosed(m_stack.back());
        pop();
    }
}

// Reads the heading only. The body then comes as ordinary statements, whose names go into the new
// scope, until endStatement takes the frame off. `start` is Public or Private when one was
// written, otherwise the keyword itself.
void Parser::procedure(const Tok &start)
{
    const Tok keyword = cur();
    Block kind = keyword.kw == Kw::Sub ? Block::Sub
                 : keyword.kw == Kw::Function ? Block::Function
                                              : Block::Property;
    next();
    int accessor = 0;
    if (kind == Block::Property) {
        switch (cur().kw) {
        case Kw::Get: accessor = 1; break;
        case Kw::Let: accessor = 2; break;
        case Kw::Set: accessor = 4; break;
        default: failExpected(QStringLiteral("Get, Let or Set after Property"));
        }
        next();
    }
    if (m_inline > 0)
        fail(start, QStringLiteral("A procedure cannot start inside a one-line If"));
    // Read before anything is closed or opened: a heading without a name fails here and leaves the
    // stack as it was.
    const Tok name = expectName(QStringLiteral("the procedure's name"));

    unwindForDefinition(false);
    // Asked after the unwinding, which may have popped frames. The pointer is into m_stack and is
    // not used after the push below; `outer` refers into the deque and stays valid.
    Frame *owner = classFrame();
    // Reported without stopping, so that the End Property further down finds its block.
    if (kind == Block::Property && !owner)
        reportSpan(start, name, QStringLiteral("Property procedures belong inside a Class"));
    Scope &outer = owner ? *owner->scope : *m_global;
    const Scope::What what = kind == Block::Sub        ? Scope::What::Sub
                             : kind == Block::Function ? Scope::What::Function
                                                       : Scope::What::Property;
    // The name belongs to the surrounding scope, where other procedures find it. A Function's
    // assignment to its own name is resolved there as well, through the parent.
    declare(outer, name, what, accessor);
    if (!owner && kind != Block::Property && !m_globalProcedures.contains(nameKey(name)))
        m_globalProcedures.insert(nameKey(name), name);

    m_scopes.emplace_back();
    Scope &own = m_scopes.back();
    own.kind = Scope::Kind::Procedure;
    own.parent = &outer;
    Frame &frame = push(kind, keyword);
    // Marks keyword and name together: Sub at column 0 and a five-letter name at column 4 give 4 +
    // 5 - 0 = 9. With the name on a continued line just the keyword is marked.
    frame.length = name.line == keyword.line ? name.column + name.length - keyword.column
                                             : keyword.length;
    frame.name = name.text.toString();
    frame.scope = &own;

    if (!isOp(cur(), '('))
        return;
    next();
    if (isOp(cur(), ')')) {
        next();
        return;
    }
    // The frame is already open at this point. A faulty parameter list therefore costs one
    // finding, and the End of the procedure still matches.
    for (;;) {
        if (cur().kw == Kw::ByVal || cur().kw == Kw::ByRef)
            next();
        const Tok parameter = expectName(QStringLiteral("a parameter's name"));
        declare(own, parameter, Scope::What::Parameter);
        // Empty parentheses after a parameter mark an array.
        if (isOp(cur(), '(')) {
            next();
            expectOp(')', QStringLiteral("')'"));
        }
        if (isOp(cur(), ')')) {
            next();
            return;
        }
        expectOp(',', QStringLiteral("',' or ')'"));
    }
}

void Parser::classStatement()
{
    const Tok keyword = cur();
    next();
    if (m_inline > 0)
        fail(keyword, QStringLiteral("A Class cannot start inside a one-line If"));
    const Tok name = expectName(QStringLiteral("the class's name"));
    // Closes an open class too, so there is at most one class on the stack and m_classAt can be a
    // single index.
    unwindForDefinition(true);
    declare(*m_global, name, Scope::What::Class);
    m_scopes.emplace_back();
    Scope &own = m_scopes.back();
    own.kind = Scope::Kind::Class;
    own.parent = m_global;
    Frame &frame = push(Block::Class, keyword);
    frame.length = name.line == keyword.line ? name.column + name.length - keyword.column
                                             : keyword.length;
    frame.name = name.text.toString();
    frame.scope = &own;
}

// Reads the second word and closes the block it names. Except for the procedures, which compare
// kinds first, this goes through close().
void Parser::endStatement()
{
    const Tok end = cur();
    next();
    const Tok what = cur();
    switch (what.kw) {
    case Kw::If:
        next();
        return close({Block::If}, end, what, QStringLiteral("End If without an If"));
    case Kw::Select:
        next();
        return close({Block::Select}, end, what, QStringLiteral("End Select without a Select Case"));
    case Kw::With:
        next();
        return close({Block::With}, end, what, QStringLiteral("End With without a With"));
    case Kw::Class:
        next();
        // The last argument lets the search pass an open procedure: when the class's last method
        // lacks its End, that method is reported and the class is closed all the same.
        return close({Block::Class}, end, what, QStringLiteral("End Class without a Class"), true);
    case Kw::Sub: case Kw::Function: case Kw::Property: {
        next();
        const Block kind = what.kw == Kw::Sub        ? Block::Sub
                           : what.kw == Kw::Function ? Block::Function
                                                     : Block::Property;
        // Looks for a procedure of any of the three kinds. End Function inside a Sub is then one
        // finding about the wrong word and closes the Sub, instead of leaving it open to be
        // reported again.
        const int index = findOpen({Block::Sub, Block::Function, Block::Property}, true);
        if (index < 0) {
            reportSpan(end, what, QStringLiteral("End %1 without a %1").arg(blockWord(kind)));
            return;
        }
        // findOpen has put the procedure on top of the stack. The reference dies with the pop
        // below, so the message is made first.
        const Frame &frame = m_stack.back();
        if (frame.kind != kind)
            reportSpan(end, what, QStringLiteral("End %1 cannot end %2 %3: write End %2")
                                      .arg(blockWord(kind), blockWord(frame.kind), frame.name));
        pop();
        return;
    }
    default:
        fail(end, QStringLiteral("End must say what it ends: End If, End Sub, End Function, "
                                 "End Property, End Select, End With or End Class"));
    }
}

// Tells the block form from the one-line form by what follows Then: nothing more on the line makes
// it a block, anything else is read here to the end of the line.
void Parser::ifStatement()
{
    const Tok keyword = cur();
    const Tok before = previous();
    const bool firstOnLine = m_i == 0 || before.type == Tok::Type::Eol;
    // True for `Else If x Then` where the Else belongs to the If on top of the stack.
    // elseStatement has just run and statementList went on to the If on the same line.
    const bool afterElse = m_i > 0 && before.kw == Kw::Else && before.line == keyword.line
                           && m_inline == 0 && !m_stack.empty() && m_stack.back().kind == Block::If;
    next();
    const bool parsed = guarded([this] {
        expression();
        expectKeyword(Kw::Then, QStringLiteral("Then after the If's condition"));
    });
    if (!parsed) {
        // Most likely a block If whose first line is wrong: its End If
        // still closes it.
        if (atLineEnd())
            push(Block::If, keyword);
        return;
    }
    if (atLineEnd()) {
        if (afterElse) {
            // Read on as the ElseIf it almost surely is, so that the If's
            // End If still closes it.
            reportSpan(before, keyword, QStringLiteral("Else If on one line: write ElseIf, or "
                                                       "put the If on a line of its own"));
            // elseStatement set this a moment ago. Taken as an ElseIf, the branch may still be
            // followed by another ElseIf or by the real Else without a second finding.
            m_stack.back().sawElse = false;
            return;
        }
        if (!firstOnLine && m_inline == 0)
            report(keyword, QStringLiteral("A block If must be the first statement on its line"));
        push(Block::If, keyword);
        return;
    }

    // The one-line form: statements up to an Else and after it, to the end
    // of the line. A block opened in it must also close in it.
    if (m_inline >= kMaxNesting)
        fail(keyword, QStringLiteral("This line nests one-line Ifs too deeply to read"));
    // Blocks below this mark were open before the line began, and findOpen does not look at them:
    // in `If a Then Next` the Next cannot close a For from an earlier line.
    m_floors.push_back(m_stack.size());
    ++m_inline;
    statementList();
    // A nested one-line If takes the Else first, since its own call gets here before the outer one
    // does.
    if (cur().kw == Kw::Else) {
        next();
        statementList();
    }
    --m_inline;
    const size_t inlineFloor = m_floors.back();
    m_floors.pop_back();
    // What the line opened and did not close. `If a Then For i = 1 To 3` ends with the For
    // reported as having no Next.
    while (m_stack.size() > inlineFloor) {
        reportUnclosed(m_stack.back());
        pop();
    }
}

void Parser::elseIfStatement()
{
    const Tok keyword = cur();
    next();
    if (findOpen({Block::If}, false) < 0) {
        report(keyword, QStringLiteral("ElseIf without an If"));
    } else if (m_stack.back().sawElse) {
        report(keyword, QStringLiteral("ElseIf after the If's Else"));
    }
    // Read even after a misplaced ElseIf, so that the names in the condition are recorded and its
    // own errors show.
    expression();
    expectKeyword(Kw::Then, QStringLiteral("Then after the ElseIf's condition"));
    // The first statement of the branch may stand on this line. Without the flag statementList
    // would report it as text after the end of the statement.
    m_sameLineStatements = !atStatementEnd();
}

void Parser::elseStatement()
{
    const Tok keyword = cur();
    next();
    if (findOpen({Block::If}, false) < 0) {
        report(keyword, QStringLiteral("Else without an If"));
    } else {
        Frame &frame = m_stack.back();
        // Reported but not stopped: the statements after the second Else are still read.
        if (frame.sawElse)
            report(keyword, QStringLiteral("A second Else in the same If"));
        frame.sawElse = true;
    }
    m_sameLineStatements = !atStatementEnd();
}

void Parser::selectStatement()
{
    const Tok keyword = cur();
    next();
    // Opened before Case is checked, so that a faulty first line still leaves a block for End
    // Select to close.
    Frame &frame = push(Block::Select, keyword);
    (void)frame;
    expectKeyword(Kw::Case, QStringLiteral("Case after Select"));
    expression();
}

void Parser::caseStatement()
{
    const Tok keyword = cur();
    next();
    // Blocks left open in the previous Case are reported and closed here, which leaves the Select
    // on top.
    if (findOpen({Block::Select}, false) < 0)
        fail(keyword, QStringLiteral("Case without a Select Case"));
    Frame &frame = m_stack.back();
    if (frame.sawCaseElse)
        report(keyword, QStringLiteral("Case after Case Else"));
    // From now on other statements may follow; until then statementBody accepts just Case and End
    // directly in the Select.
    frame.sawCase = true;
    if (cur().kw == Kw::Else) {
        frame.sawCaseElse = true;
        next();
        return;
    }
    commaSeparated([this] { expression(); });
}

void Parser::forStatement()
{
    const Tok keyword = cur();
    next();
    if (cur().kw == Kw::Each) {
        push(Block::ForEach, keyword);
        next();
        // The loop's variable counts as a use, not a declaration: under Option Explicit it needs a
        // Dim like any other.
        use(expectName(QStringLiteral("the loop's variable")));
        expectKeyword(Kw::In, QStringLiteral("In"));
        expression();
        return;
    }
    push(Block::For, keyword);
    use(expectName(QStringLiteral("the loop's variable")));
    expectOp('=', QStringLiteral("'='"));
    expression();
    expectKeyword(Kw::To, QStringLiteral("To"));
    expression();
    if (cur().kw == Kw::Step) {
        next();
        expression();
    }
}

void Parser::nextStatement()
{
    const Tok keyword = cur();
    next();
    // The loop is closed before the variable is looked at, so `Next i` gives one finding and not a
    // second one about a For without Next.
    close({Block::For, Block::ForEach}, keyword, keyword, QStringLiteral("Next without a For"));
    if (isIdentifier(cur()))
        fail(cur(), QStringLiteral("VBScript's Next takes no variable: write Next alone"));
}

void Parser::doStatement()
{
    const Tok keyword = cur();
    next();
    // The reference stays good through the condition, because reading an expression pushes no
    // block.
    Frame &frame = push(Block::Do, keyword);
    if (cur().kw == Kw::While || cur().kw == Kw::Until) {
        frame.conditionAtTop = true;
        next();
        expression();
    }
}

void Parser::loopStatement()
{
    const Tok keyword = cur();
    next();
    bool conditionAtTop = false;
    // Not done through close(), since the frame's flag has to be read before the frame goes.
    if (findOpen({Block::Do}, false) < 0) {
        report(keyword, QStringLiteral("Loop without a Do"));
    } else {
        conditionAtTop = m_stack.back().conditionAtTop;
        pop();
    }
    if (cur().kw == Kw::While || cur().kw == Kw::Until) {
        // With no Do found the flag is still false, so a stray Loop with a condition is one
        // finding.
        if (conditionAtTop)
            report(cur(), QStringLiteral("A Do loop takes While or Until at one end only, "
                                         "not at both"));
        next();
        expression();
    }
}

void Parser::whileStatement()
{
    push(Block::While, cur());
    next();
    expression();
}

void Parser::withStatement()
{
    push(Block::With, cur());
    next();
    expression();
}

void Parser::exitStatement()
{
    const Tok keyword = cur();
    next();
    const Tok what = cur();
    bool inside = false;
    QString word;
    switch (what.kw) {
    case Kw::Do:
        // inBlock looks past one-line Ifs but not past the procedure, so an Exit Do in a Sub is
        // not excused by a Do outside it.
        inside = inBlock({Block::Do});
        word = QStringLiteral("Exit Do outside a Do loop");
        break;
    case Kw::For:
        inside = inBlock({Block::For, Block::ForEach});
        word = QStringLiteral("Exit For outside a For loop");
        break;
    case Kw::Sub: case Kw::Function: case Kw::Property: {
        const Block kind = what.kw == Kw::Sub        ? Block::Sub
                           : what.kw == Kw::Function ? Block::Function
                                                     : Block::Property;
        const Frame *frame = procedureFrame();
        // The kind must agree: Exit Function in a Sub counts as outside a Function.
        inside = frame && frame->kind == kind;
        word = QStringLiteral("Exit %1 outside a %1").arg(blockWord(kind));
        break;
    }
    default:
        fail(keyword, QStringLiteral("Exit must say what it leaves: Exit Do, Exit For, Exit "
                                     "Function, Exit Property or Exit Sub"));
    }
    // Both words are consumed before the report, so nothing is left over for statementList to
    // complain about.
    next();
    if (!inside)
        reportSpan(keyword, what, word);
}

void Parser::callStatement()
{
    next();
    if (isOp(cur(), '(') || !(isIdentifier(cur()) || isOp(cur(), '.') || cur().kw == Kw::Me))
        failExpected(QStringLiteral("the name of a procedure after Call"));
    // target() takes the parenthesised arguments along with the name. Whatever remains, as in
    // `Call Name a`, was written without parentheses.
    markCalled(target());
    if (!atStatementEnd())
        fail(cur(), QStringLiteral("Call takes its arguments in parentheses: Call Name(a, b)"));
}

void Parser::setStatement()
{
    next();
    if (!(isIdentifier(cur()) || isOp(cur(), '.') || cur().kw == Kw::Me))
        failExpected(QStringLiteral("a variable's name after Set"));
    target();
    expectOp('=', QStringLiteral("'='"));
    expression();
}

void Parser::onStatement()
{
    next();
    if (cur().kw != Kw::Error)
        failExpected(QStringLiteral("Error after On"));
    next();
    if (cur().kw == Kw::Resume && peek().kw == Kw::Next) {
        next();
        next();
        return;
    }
    // The number is compared as written, so 0 is the one target accepted.
    if (cur().kw == Kw::GoTo && peek().type == Tok::Type::Number && peek().text == QLatin1String("0")) {
        next();
        next();
        return;
    }
    fail(cur(), QStringLiteral("On Error takes Resume Next or GoTo 0"));
}

void Parser::eraseStatement()
{
    next();
    // The arrays are recorded as uses and so must be declared somewhere.
    commaSeparated([this] { use(expectName(QStringLiteral("the name of an array"))); });
}

// EndIf and its kind are one word too many: the server stops there.
bool Parser::misspelledEnd()
{
    const Tok &t = cur();
    // The length test is a quick way out for most words: the shortest entry below, "endif", has 5
    // characters.
    if (t.type != Tok::Type::Word || t.text.size() < 5 || !t.text.startsWith(u"end", Qt::CaseInsensitive))
        return false;
    static const std::pair<const char *, Block> kJoined[] = {
        {"endif", Block::If},         {"endsub", Block::Sub},     {"endfunction", Block::Function},
        {"endproperty", Block::Property}, {"endselect", Block::Select},
        {"endwith", Block::With},     {"endclass", Block::Class},
    };
    const QString key = nameKey(t);
    for (const auto &[word, kind] : kJoined) {
        if (key != QLatin1String(word))
            continue;
        // Copied because the position moves on before the word is reported.
        const Tok written = t;
        next();
        if (!atStatementEnd()) {
            // Something else follows: a call of a procedure of that name.
            --m_i;
            return false;
        }
        // Cut from the word as written, which keeps the writer's capitals: EndIf is answered with
        // End If.
        const QString second = written.text.mid(3).toString();
        const QString fixed = written.text.left(3).toString() + QLatin1Char(' ') + second;
        report(written, QStringLiteral("%1 is not VBScript: write %2").arg(written.text.toString(), fixed));
        // The block meant is closed after all, so the misspelling does not bring a second finding
        // about a block without its End.
        const int index = findOpen({kind}, isDefinition(kind));
        if (index >= 0)
            pop();
        return true;
    }
    return false;
}

// Three forms begin with a name: an assignment, a call standing alone, and a call followed by
// arguments without parentheses. target() is read first, and the token after it decides.
void Parser::nameStatement()
{
    if (misspelledEnd())
        return;
    const Chain chain = target();
    if (isOp(cur(), '=')) {
        next();
        expression();
        return;
    }
    // No '=' followed, so a bare name at the front is that of a procedure. This has to happen
    // before the recorded uses are cut back below.
    markCalled(chain);
    // `Name (a)` is accepted with its single argument, while `Name(a, b)` has groupArguments 2 and
    // is reported at the parenthesis.
    if (atStatementEnd()) {
        if (chain.endsWithGroup && chain.groupArguments > 1)
            fail(m_t[chain.groupStart],
                 QStringLiteral("A procedure called with its arguments in parentheses needs "
                                "Call: write Name a, b or Call Name(a, b)"));
        return;
    }
    if (chain.endsWithGroup) {
        // Name (a) + b: the parentheses were the first argument's.
        m_i = chain.groupStart;
        // For `Name (a) + b` target() has taken `(a)` as an argument list and stopped at '+'. The
        // position goes back to the parenthesis and the use of `a` is dropped, because reading
        // `(a) + b` as an expression records it again.
        Scope &here = scope();
        here.uses.resize(chain.groupUses);
    }
    // A reserved word that can start a value, such as Not or New, may begin an argument. Another
    // one, such as Then, means the statement should have ended here.
    if (cur().reserved && cur().kw != Kw::Not && cur().kw != Kw::New && cur().kw != Kw::True
        && cur().kw != Kw::False && cur().kw != Kw::Nothing && cur().kw != Kw::Null
        && cur().kw != Kw::Empty && cur().kw != Kw::Me)
        failExpected(QStringLiteral("the end of the statement"));
    // The arguments of a call without parentheses; any may be left out.
    for (;;) {
        // An argument may be empty, as in `Name a, , b`: a comma where a value could stand is
        // passed over without reading an expression.
        if (atStatementEnd())
            return;
        if (!isOp(cur(), ','))
            expression();
        if (atStatementEnd())
            return;
        expectOp(',', QStringLiteral("',' or the end of the statement"));
    }
}

// --- expressions --------------------------------------------------------------

int binaryPrecedence(const Tok &t)
{
    if (t.type == Tok::Type::Op) {
        if (t.text.size() == 2)
            return 7; // <= >= <>
        switch (t.text.at(0).unicode()) {
        case '=': case '<': case '>': return 7;
        case '&': return 8;
        case '+': case '-': return 9;
        case '\\': return 11;
        case '*': case '/': return 12;
        case '^': return 14;
        default: return 0;
        }
    }
    if (t.type != Tok::Type::Word)
        return 0;
    switch (t.kw) {
    case Kw::Imp: return 1;
    case Kw::Eqv: return 2;
    case Kw::Xor: return 3;
    case Kw::Or: return 4;
    case Kw::And: return 5;
    case Kw::Is: return 7;
    case Kw::Mod: return 10;
    default: return 0;
    }
}

// Precedence climbing: reads an operand, then takes operators as long as they bind at least as
// tightly as `minPrecedence`. In `a + b * c` the right side of '+' (9) is read with 10, so '*'
// (12) goes into it.
void Parser::expression(int minPrecedence)
{
    // Counts nesting, not length. In a sum of 200 names each right-hand side returns before the
    // next '+' is read, so the depth stays at 2.
    if (++m_depth > kMaxNesting) {
        fail(cur(), QStringLiteral("This expression is nested too deeply to read"));
    }
    operand(minPrecedence);
    for (;;) {
        const int precedence = binaryPrecedence(cur());
        if (precedence == 0 || precedence < minPrecedence)
            break;
        next();
        // One more than the operator's own level makes equal operators group from the left: in `a
        // - b - c` the second '-' (9) is below 10, ends the inner call and is taken by this loop.
        expression(precedence + 1);
    }
    --m_depth;
}

void Parser::operand(int minPrecedence)
{
    (void)minPrecedence;
    const Tok &t = cur();
    if (t.type == Tok::Type::Word && t.kw == Kw::Not) {
        next();
        // Level 7 takes in comparisons but not And: `Not a = b And c` is read as Not (a = b), and
        // then And c.
        expression(7);
        return;
    }
    if (isOp(t, '-') || isOp(t, '+')) {
        next();
        // Level 14 lets the sign take in a power, as in `-a ^ b`, but leaves the '*' of `-a * b`
        // to the caller.
        expression(14);
        return;
    }
    switch (t.type) {
    case Tok::Type::Number: case Tok::Type::String: case Tok::Type::Date:
        next();
        return;
    case Tok::Type::Op:
        if (isOp(t, '(')) {
            next();
            expression();
            expectOp(')', QStringLiteral("')'"));
            return;
        }
        if (isOp(t, '.')) {
            target();
            return;
        }
        break;
    case Tok::Type::Name:
        target();
        return;
    case Tok::Type::Word:
        // The word is not in the keyword table. Without a name after it, it is read as an ordinary
        // variable further down.
        if (t.kw == Kw::None && t.text.compare(QLatin1String("typeof"), Qt::CaseInsensitive) == 0
            && isIdentifier(peek())) {
            // TypeOf object Is ClassName: the class's name is no variable.
            next();
            target();
            expectKeyword(Kw::Is, QStringLiteral("Is after TypeOf"));
            expectName(QStringLiteral("the name of a class"));
            return;
        }
        switch (t.kw) {
        case Kw::True: case Kw::False: case Kw::Nothing: case Kw::Null: case Kw::Empty:
            next();
            return;
        case Kw::Me:
            target();
            return;
        case Kw::New: {
            next();
            const Tok name = expectName(QStringLiteral("the name of a class after New"));
            // Kept apart from the uses because it must name a class, whether or not Option
            // Explicit is on.
            m_classUses.push_back(name);
            return;
        }
        default:
            if (!t.reserved) {
                target();
                return;
            }
        }
        break;
    default:
        break;
    }
    // Reached with nothing consumed, so the message names the token that stands in the value's
    // place; after `x =` that is the end of the line.
    failExpected(QStringLiteral("an expression"));
}

// A name, Me or a With block's .member, then its members and arguments.
Parser::Chain Parser::target()
{
    Chain chain;
    const Tok &t = cur();
    if (isOp(t, '.')) {
        if (!inBlock({Block::With}))
            fail(t, QStringLiteral("A .member outside a With block"));
        members(chain);
        return chain;
    }
    if (t.kw == Kw::Me) {
        next();
    } else {
        if (!isIdentifier(t))
            failExpected(QStringLiteral("a name"));
        // The index is noted just before use() appends the name, so it points at that new entry.
        chain.firstUse = scope().uses.size();
        use(t);
        next();
        // Name(...) is a call or an array, never a plain variable.
        if (isOp(cur(), '('))
            scope().uses.back().called = true;
    }
    members(chain);
    return chain;
}

// A statement that calls a bare name calls a procedure of that name.
void Parser::markCalled(const Chain &chain)
{
    Scope &here = scope();
    // With a member after it, as in `obj.Run a`, the leading name is an object and not a
    // procedure, so it is left unmarked.
    if (!chain.hasMembers && chain.firstUse < here.uses.size())
        here.uses[chain.firstUse].called = true;
}

void Parser::members(Chain &chain)
{
    for (;;) {
        if (isOp(cur(), '.')) {
            next();
            const Tok &member = cur();
            // A keyword is fine here: the tokenizer gives a word after a dot no keyword, so a
            // member may be called Next or End.
            if (member.type != Tok::Type::Word && member.type != Tok::Type::Name)
                failExpected(QStringLiteral("a member's name after the dot"));
            next();
            chain.hasMembers = true;
            // The parentheses read so far belong to something before this member and are no longer
            // the end of the chain.
            chain.endsWithGroup = false;
        } else if (isOp(cur(), '(')) {
            chain.groupStart = m_i;
            // Taken before arguments() adds the names inside the parentheses. With several groups
            // in a row the last one overwrites the others.
            chain.groupUses = scope().uses.size();
            chain.groupArguments = arguments();
            chain.endsWithGroup = true;
        } else {
            return;
        }
    }
}

// Returns the number of places, counting those left empty: `()` gives 0, `(a)` gives 1 and `(a, ,
// b)` gives 3. The current token must be the opening parenthesis.
int Parser::arguments()
{
    next(); // (
    if (isOp(cur(), ')')) {
        next();
        return 0;
    }
    int count = 1;
    for (;;) {
        if (!isOp(cur(), ',') && !isOp(cur(), ')'))
            expression();
        if (isOp(cur(), ')')) {
            next();
            return count;
        }
        expectOp(',', QStringLiteral("',' or ')'"));
        ++count;
    }
}

// --- blocks -------------------------------------------------------------------

Frame &Parser::push(Block kind, const Tok &at)
{
    Frame frame;
    frame.kind = kind;
    frame.line = at.line;
    frame.column = at.column;
    frame.length = at.length;
    m_stack.push_back(frame);
    // One index for each is enough because unwindForDefinition closes an open procedure before the
    // next is pushed, and an open class before the next class.
    if (isProcedure(kind))
        m_procedureAt = int(m_stack.size()) - 1;
    else if (kind == Block::Class)
        m_classAt = int(m_stack.size()) - 1;
    return m_stack.back();
}

// Frames must be taken off through here, so that the two indexes never point past the end of the
// stack. parseUnit, which clears the stack directly, resets them itself.
void Parser::pop()
{
    const int top = int(m_stack.size()) - 1;
    if (top == m_procedureAt)
        m_procedureAt = -1;
    if (top == m_classAt)
        m_classAt = -1;
    m_stack.pop_back();
}

void Parser::reportUnclosed(const Frame &frame)
{
    QString text;
    switch (frame.kind) {
    case Block::If: text = QStringLiteral("This If has no End If"); break;
    case Block::Select: text = QStringLiteral("This Select Case has no End Select"); break;
    case Block::For: text = QStringLiteral("This For has no Next"); break;
    case Block::ForEach: text = QStringLiteral("This For Each has no Next"); break;
    case Block::Do: text = QStringLiteral("This Do has no Loop"); break;
    case Block::While: text = QStringLiteral("This While has no Wend"); break;
    case Block::With: text = QStringLiteral("This With has no End With"); break;
    case Block::Sub: case Block::Function: case Block::Property: case Block::Class:
        text = QStringLiteral("%1 %2 has no End %1").arg(blockWord(frame.kind), frame.name);
        break;
    }
    // Placed at the block's opening words, which may be far above the line where the parser found
    // out.
    report(frame.line, frame.column, frame.length, Severity::Error, text);
}

void Parser::popUnclosedAbove(size_t index)
{
    while (m_stack.size() > index + 1) {
        reportUnclosed(m_stack.back());
        pop();
    }
}

// The innermost open block of one of `kinds` that this line may close,
// with the blocks inside it reported as unclosed and taken off: it is then
// the top of the stack. -1 when there is none.
int Parser::findOpen(std::initializer_list<Block> kinds, bool crossProcedures)
{
    const auto wanted = [&kinds](Block b) { return std::find(kinds.begin(), kinds.end(), b) != kinds.end(); };
    // With Sub, If and For open, End If finds the If at index 1, reports the For above it as
    // having no Next, and returns 1. The walk ends at the floor of a one-line If, whose line may
    // not close blocks opened before it.
    for (size_t i = m_stack.size(); i > floor(); --i) {
        const Block kind = m_stack[i - 1].kind;
        if (wanted(kind)) {
            popUnclosedAbove(i - 1);
            return int(i - 1);
        }
        // Comes after the test for a wanted block, so a class or procedure can itself be found.
        // Otherwise it bounds the search: an End If in a procedure must not close an If outside
        // it.
        if (kind == Block::Class || (!crossProcedures && isProcedure(kind)))
            break;
    }
    return -1;
}

void Parser::close(std::initializer_list<Block> kinds, const Tok &from, const Tok &to,
                   const QString &without, bool crossProcedures)
{
    // When nothing suitable is open, the stack is left as it is and the closing words themselves
    // are reported.
    if (findOpen(kinds, crossProcedures) < 0) {
        reportSpan(from, to, without);
        return;
    }
    pop();
}

void Parser::closeAll()
{
    while (!m_stack.empty()) {
        reportUnclosed(m_stack.back());
        pop();
    }
}

const Frame *Parser::procedureFrame() const
{
    // The pointer goes stale at the next push or pop; callers use it at once or copy what they
    // need.
    return m_procedureAt < 0 ? nullptr : &m_stack[size_t(m_procedureAt)];
}

Frame *Parser::classFrame()
{
    return m_classAt < 0 ? nullptr : &m_stack[size_t(m_classAt)];
}

// Whether a block of `kinds` is open in the procedure (or the global code)
// being read.
bool Parser::inBlock(std::initializer_list<Block> kinds) const
{
    // Changes nothing, unlike findOpen, and pays no heed to one-line Ifs: `If done Then Exit For`
    // may leave a loop opened lines before.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if (std::find(kinds.begin(), kinds.end(), it->kind) != kinds.end())
            return true;
        if (isDefinition(it->kind))
            return false;
    }
    return false;
}

// --- names --------------------------------------------------------------------

Scope &Parser::scope()
{
    // The procedure comes first, as it is the inner one when it stands in a class.
    if (m_procedureAt >= 0)
        return *m_stack[size_t(m_procedureAt)].scope;
    if (m_classAt >= 0)
        return *m_stack[size_t(m_classAt)].scope;
    return *m_global;
}

void Parser::declare(Scope &in, const Tok &name, Scope::What what, int accessor)
{
    const QString key = nameKey(name);
    const auto found = in.names.find(key);
    // Looks at this one scope, so a local variable may share its name with a global one. The first
    // declaration stays, and later duplicates are reported against its line.
    if (found == in.names.end()) {
        in.names.insert(key, Scope::Declared{name.line, what, accessor});
        return;
    }
    // Property Get, Let and Set of one name go together.
    if (what == Scope::What::Property && found->what == Scope::What::Property
        && (found->accessors & accessor) == 0) {
        // Get (1) followed by Let (2) makes 3. A second Get then finds its bit taken and falls
        // through to the duplicate report.
        found->accessors |= accessor;
        return;
    }
    const int line = found->line + 1;
    switch (what) {
    case Scope::What::Sub: case Scope::What::Function: case Scope::What::Property:
    case Scope::What::Class: {
        const QString word = what == Scope::What::Sub        ? QStringLiteral("Sub")
                             : what == Scope::What::Function ? QStringLiteral("Function")
                             : what == Scope::What::Property ? QStringLiteral("Property")
                                                             : QStringLiteral("Class");
        report(name, QStringLiteral("%1 %2 is already defined at line %3")
                         .arg(word, name.text.toString())
                         .arg(line));
        break;
    }
    default:
        report(name, QStringLiteral("%1 is already declared at line %2")
                         .arg(name.text.toString())
                         .arg(line));
        break;
    }
}

void Parser::use(const Tok &name)
{
    // Only recorded here: whether the name is known is settled in finish(), after the last unit.
    scope().uses.push_back(Scope::Use{nameKey(name), name});
}

// Resolves what the units left open, so it must come after the last parseUnit. The tag's place
// serves warnings about something the script lacks and which have no place of their own.
void Parser::finish(const ScriptCheckOptions &options, int tagLine, int tagColumn, int tagLength)
{
    if (m_optionExplicit) {
        for (Scope &s : m_scopes) {
            // One finding for a name in each scope: a misspelled variable used ten times in a Sub
            // is reported at its first use, and once more in another Sub that uses it.
            QSet<QString> reported;
            for (const Scope::Use &u : s.uses) {
                if (reported.contains(u.key))
                    continue;
                bool known = isBuiltInScriptName(u.key);
                // Goes outwards from the scope of the use, for example procedure, class, global.
                // Declarations are complete by now, so their order in the text does not matter.
                for (const Scope *p = &s; p && !known; p = p->parent)
                    known = p->names.contains(u.key) || p->redimmed.contains(u.key);
                if (known)
                    continue;
                reported.insert(u.key);
                report(u.tok, (u.called ? QStringLiteral("%1 is not declared: no Sub, Function "
                                                         "or variable has that name")
                                        : QStringLiteral("%1 is not declared: with Option "
                                                         "Explicit every variable needs a Dim"))
                                  .arg(u.tok.text.toString()));
            }
        }
    }
    for (const Tok &name : m_classUses) {
        const QString key = nameKey(name);
        // Being declared is not enough: a variable or a Sub of that name does not satisfy New.
        const auto found = m_global->names.constFind(key);
        if ((found == m_global->names.constEnd() || found->what != Scope::What::Class)
            && !isBuiltInScriptClass(key))
            report(name, QStringLiteral("No Class %1 is defined in this script")
                             .arg(name.text.toString()));
    }

    // Without a mask in the options nothing is known about the events, and the warnings about them
    // are left out.
    if (!options.eventMask)
        return;
    const int mask = *options.eventMask;
    for (const EventProcedure &event : kEventProcedures) {
        const QString key = QString::fromLatin1(event.name).toLower();
        const auto found = m_globalProcedures.constFind(key);
        // With mask 6 the bits 2 and 4 are bound. 6 & 2 is not 0, so a missing
        // Folder_OnMessageCreated is warned about; 6 & 1 is 0, so a Folder_OnTimer with statements
        // in it is said never to run.
        const bool bound = (mask & event.mask) != 0;
        if (bound && found == m_globalProcedures.constEnd()) {
            report(tagLine, tagColumn, tagLength, Severity::Warning,
                   QStringLiteral("The agent is bound to %1, but the script has no %2 procedure")
                       .arg(QLatin1String(event.event), QLatin1String(event.name)));
        } else if (!bound && found != m_globalProcedures.constEnd()
                   && m_proceduresWithStatements.contains(key)) {
            report(found->line, found->column, found->length, Severity::Warning,
                   QStringLiteral("%1 never runs: the agent is not bound to %2")
                       .arg(found->text.toString(), QLatin1String(event.event)));
        }
    }
}

// --- from text to units of tokens ---------------------------------------------

struct Line
{
    qsizetype start = 0;
    qsizetype end = 0; // without the line end
};

// Takes \n, \r and \r\n as one break each: "a\r\nb" gives the ranges 0 to 1 and 3 to 4. There is
// always at least one line, even for an empty text, and checkScript relies on that when it asks
// for the last one.
std::vector<Line> splitLines(QStringView text)
{
    std::vector<Line> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            lines.push_back({start, i});
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    lines.push_back({start, text.size()});
    return lines;
}

// Where a <SCRIPT or </SCRIPT tag begins in `line` from `from`, or -1.
qsizetype findTag(QStringView line, qsizetype from, bool *closing)
{
    // A '<' that starts something else is passed over and the search goes on. `closing` is written
    // just when a tag is found.
    for (qsizetype i = line.indexOf(QLatin1Char('<'), from); i >= 0;
         i = line.indexOf(QLatin1Char('<'), i + 1)) {
        qsizetype j = i + 1;
        const bool slash = j < line.size() && line.at(j) == QLatin1Char('/');
        if (slash)
            ++j;
        if (line.mid(j, 6).compare(QLatin1String("script"), Qt::CaseInsensitive) != 0)
            continue;
        j += 6;
        // Keeps longer words that begin the same way, such as <scripting, from being taken for the
        // tag.
        if (j < line.size() && isScriptWordChar(line.at(j)))
            continue;
        *closing = slash;
        return i;
    }
    return -1;
}

// The value of Language= in an opening tag, or empty.
QString tagLanguage(QStringView tag)
{
    const qsizetype at = tag.indexOf(QLatin1String("language"), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    qsizetype i = at + 8;
    while (i < tag.size() && tag.at(i).isSpace())
        ++i;
    if (i >= tag.size() || tag.at(i) != QLatin1Char('='))
        return {};
    ++i;
    // Skips spaces and either kind of quote, so Language="VBScript" and Language=VBScript both
    // give "vbscript".
    while (i < tag.size() && (tag.at(i).isSpace() || tag.at(i) == QLatin1Char('"')
                              || tag.at(i) == QLatin1Char('\'')))
        ++i;
    const qsizetype from = i;
    while (i < tag.size() && isScriptWordChar(tag.at(i)))
        ++i;
    return tag.mid(from, i - from).toString().toLower();
}

// Gathers the tokens of successive lines until takeUnit hands them over. A line that ends in a
// continuation gets no Eol token, so the parser sees it and the next as one line. Findings go
// straight into the list that the parser writes to as well.
class Tokenizer
{
public:
    Tokenizer(QStringView text, QList<ScriptFinding> &findings)
        : m_text(text), m_findings(findings)
    {
    }

    // Adds the code of `line` (number `index`) from `from` to `to`; the
    // line goes on past `to` when `lineGoesOn` (a closing tag follows).
    void addCode(int index, const Line &line, qsizetype from, qsizetype to);
    // The tokens so far, as one unit, ended.
    std::vector<Tok> takeUnit(int line, int column);

private:
    // A continued line that no code follows.
    void endContinuation();
    void error(int line, qsizetype column, qsizetype length, const QString &text)
    {
        m_findings.append(ScriptFinding{line + 1, int(column) + 1, int(std::max<qsizetype>(1, length)),
                                        Severity::Error, text});
    }

    QStringView m_text;
    QList<ScriptFinding> &m_findings;
    std::vector<Tok> m_tokens;
    std::optional<Tok> m_continued; // the _ that carries the last line on
};

void Tokenizer::addCode(int index, const Line &line, qsizetype from, qsizetype to)
{
    // The lexer sees just the piece between the two columns, so its positions start at 0 there;
    // `from` is added back to get the column in the line.
    const QStringView code = m_text.mid(line.start + from, to - from);
    const QList<ScriptToken> tokens = scriptTokens(code);
    bool reportedCharacter = false;
    bool continued = false;
    bool afterDot = false;
    // The line before ended in a continuation. Code on this line fulfils it; an empty line or a
    // mere comment does not, and the continuation is reported at its own place.
    if (m_continued) {
        const bool code = std::any_of(tokens.begin(), tokens.end(), [](const ScriptToken &s) {
            return s.kind != ScriptToken::Kind::Comment;
        });
        if (code)
            m_continued.reset();
        else
            endContinuation();
    }
    for (qsizetype k = 0; k < tokens.size(); ++k) {
        const ScriptToken &s = tokens.at(k);
        Tok t;
        t.line = index;
        t.column = int(from + s.start);
        t.length = int(s.length);
        t.text = code.mid(s.start, s.length);
        // The flag holds for the one token after the dot. A word there gets no keyword, so rs.Next
        // is a member and closes no For.
        bool member = afterDot;
        afterDot = false;
        switch (s.kind) {
        case ScriptToken::Kind::Comment:
            continue;
        case ScriptToken::Kind::Continuation: {
            if (k + 1 < tokens.size()) {
                if (tokens.at(k + 1).kind != ScriptToken::Kind::Comment) {
                    error(index, t.column, 1,
                          QStringLiteral("The line continuation _ must be the last thing on "
                                         "its line"));
                    // With code after it the underscore is dropped, and the rest of the line is
                    // read as if it were not there.
                    continue;
                }
                // Read on as the writer meant, so that this stays the one
                // finding.
                error(index, t.column, 1,
                      QStringLiteral("A comment cannot follow the line continuation _"));
            }
            // Suppresses this line's Eol below; the position is kept in case no code follows.
            continued = true;
            m_continued = t;
            continue;
        }
        case ScriptToken::Kind::Marker:
            // An opening tag inside a block; the closing one never gets here.
            error(index, t.column, t.length,
                  QStringLiteral("A <SCRIPT> tag inside an open script block: end the block "
                                 "with </SCRIPT> before it"));
            continue;
        case ScriptToken::Kind::Word: {
            t.type = Tok::Type::Word;
            if (!member) {
                const auto found = keywordTable().constFind(t.text.toString().toLower());
                if (found != keywordTable().constEnd()) {
                    t.kw = found->kw;
                    t.reserved = found->reserved;
                }
            }
            break;
        }
        case ScriptToken::Kind::Name:
            t.type = Tok::Type::Name;
            // The token is passed on as a normal name, so the parser does not add a finding of its
            // own about a missing one. Strings and dates are treated alike.
            if (s.unterminated)
                error(index, t.column, t.length, QStringLiteral("This [name] has no closing ]"));
            break;
        case ScriptToken::Kind::String:
            t.type = Tok::Type::String;
            if (s.unterminated)
                error(index, t.column, t.length, QStringLiteral("This string has no closing quote"));
            break;
        case ScriptToken::Kind::Date:
            t.type = Tok::Type::Date;
            if (s.unterminated)
                error(index, t.column, t.length, QStringLiteral("This date has no closing #"));
            break;
        case ScriptToken::Kind::Number:
            t.type = Tok::Type::Number;
            break;
        case ScriptToken::Kind::Operator:
            t.type = Tok::Type::Op;
            afterDot = t.text == QLatin1String(".");
            break;
        case ScriptToken::Kind::Invalid: {
            t.type = Tok::Type::Bad;
            // One finding a line is enough: a run of pasted stray characters would otherwise give
            // one for each.
            if (!reportedCharacter) {
                reportedCharacter = true;
                const QChar c = t.text.at(0);
                QString text;
                if (c == QLatin1Char('_'))
                    text = QStringLiteral("A name cannot begin with _");
                else if (c.isPrint())
                    text = QStringLiteral("VBScript has no use for the character %1").arg(t.text.toString());
                else
                    text = QStringLiteral("VBScript has no use for the character U+%1")
                               .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
                error(index, t.column, t.length, text);
            }
            break;
        }
        }
        m_tokens.push_back(t);
    }
    if (!continued) {
        Tok eol;
        eol.type = Tok::Type::Eol;
        eol.line = index;
        eol.column = int(to);
        eol.length = 1;
        m_tokens.push_back(eol);
    }
}

// Puts a Bad token where the underscore stood. If the unfinished statement fails there,
// Parser::fail sees the Bad token and stops without a second report.
void Tokenizer::endContinuation()
{
    error(m_continued->line, m_continued->column, 1,
          QStringLiteral("Nothing follows the line continuation _"));
    // The statement it leaves open is not reported again.
    Tok quiet = *m_continued;
    quiet.type = Tok::Type::Bad;
    m_tokens.push_back(quiet);
    m_continued.reset();
}

// Closes the unit with an End token at the given place, so the list is never empty and
// Parser::cur() has something to return. The swap leaves the tokenizer ready for the next block.
std::vector<Tok> Tokenizer::takeUnit(int line, int column)
{
    if (m_continued)
        endContinuation();
    Tok end;
    end.type = Tok::Type::End;
    end.line = line;
    end.column = column;
    m_tokens.push_back(end);
    std::vector<Tok> unit;
    unit.swap(m_tokens);
    return unit;
}

} // namespace

// Splits the text into lines, feeds the code of each script block to the tokenizer and hands it to
// the parser as one unit. After the last block come the checks that need the whole script, then
// the offsets, then the sorting. Line numbers refer to the whole text, not to the block.
QList<ScriptFinding> checkScript(QStringView text, const ScriptCheckOptions &options)
{
    QList<ScriptFinding> findings;
    Parser parser(findings);
    Tokenizer tokenizer(text, findings);
    const std::vector<Line> lines = splitLines(text);

    // A text without any tag is taken as code from its first line to its last.
    const bool anyTag = hasScriptTag(text);

    int tagLine = 0, tagColumn = 0, tagLength = 1;
    const int lastLine = int(lines.size()) - 1;
    const int lastColumn = int(lines.back().end - lines.back().start);
    if (!anyTag) {
        for (int i = 0; i < int(lines.size()); ++i)
            tokenizer.addCode(i, lines[size_t(i)], 0, lines[size_t(i)].end - lines[size_t(i)].start);
        parser.parseUnit(tokenizer.takeUnit(lastLine, lastColumn));
        // There is no tag to point at, so warnings about missing event procedures go to the first
        // character.
        parser.finish(options, 0, 0, 1);
    } else {
        bool inside = false;
        bool vbscript = true;
        bool firstTag = true;
        int openLine = 0, openColumn = 0, openLength = 1;
        for (int i = 0; i < int(lines.size()); ++i) {
            const Line &line = lines[size_t(i)];
            const QStringView view = text.mid(line.start, line.end - line.start);
            qsizetype at = 0;
            // The test includes the end of the line so that an empty line inside a block still
            // reaches addCode, which gives it its Eol or ends a dangling continuation.
            while (at <= view.size()) {
                bool closing = false;
                if (!inside) {
                    const qsizetype tag = findTag(view, at, &closing);
                    if (tag < 0)
                        break;
                    const qsizetype close = view.indexOf(QLatin1Char('>'), tag);
                    // A tag without '>' is taken to reach the end of its line. It is reported but
                    // still opens the block.
                    const qsizetype end = close < 0 ? view.size() : close + 1;
                    if (closing) {
                        findings.append(ScriptFinding{i + 1, int(tag) + 1, int(end - tag),
                                                      Severity::Error,
                                                      QStringLiteral("</SCRIPT> without a <SCRIPT> tag "
                                                                     "that opens the block")});
                        // Goes on behind the stray tag, since another one may follow on the same
                        // line.
                        at = end;
                        continue;
                    }
                    if (close < 0)
                        findings.append(ScriptFinding{i + 1, int(tag) + 1, int(end - tag),
                                                      Severity::Error,
                                                      QStringLiteral("This <SCRIPT tag has no closing >")});
                    const QString language = tagLanguage(view.mid(tag, end - tag));
                    // A tag without a language counts as VBScript. A block in another language is
                    // passed over, but its closing tag still has to be found.
                    vbscript = language.isEmpty() || language.startsWith(QLatin1String("vbs"));
                    inside = true;
                    openLine = i;
                    openColumn = int(tag);
                    openLength = int(end - tag);
                    // The first opening tag, whatever its language, is where warnings about
                    // missing event procedures are shown.
                    if (firstTag) {
                        firstTag = false;
                        tagLine = i;
                        tagColumn = int(tag);
                        tagLength = int(end - tag);
                    }
                    at = end;
                    continue;
                }
                // Inside a block: up to its closing tag, which a string or a
                // comment does not hide from the server's reader either way
                // but which the lexer finds only in code.
                qsizetype stop = -1;
                qsizetype resume = view.size();
                if (vbscript) {
                    for (const ScriptToken &token : scriptTokens(view.mid(at))) {
                        if (token.kind == ScriptToken::Kind::Marker && token.closing) {
                            // The lexer was given the line from `at` on, so its positions are
                            // moved back to columns of the whole line.
                            stop = at + token.start;
                            resume = stop + token.length;
                            break;
                        }
                    }
                } else {
                    const qsizetype tag = findTag(view, at, &closing);
                    if (tag >= 0 && closing) {
                        stop = tag;
                        const qsizetype close = view.indexOf(QLatin1Char('>'), tag);
                        resume = close < 0 ? view.size() : close + 1;
                    }
                }
                // Code before the closing tag on the same line belongs to the block. The column
                // where it stops becomes the place of the Eol.
                if (vbscript)
                    tokenizer.addCode(i, line, at, stop < 0 ? view.size() : stop);
                if (stop < 0)
                    break;
                // Called for other languages too, where it holds nothing but the End token and is
                // dropped.
                std::vector<Tok> unit = tokenizer.takeUnit(i, int(stop));
                if (vbscript)
                    parser.parseUnit(std::move(unit));
                inside = false;
                // The loop goes on behind the closing tag, so a new block may open on the same
                // line.
                at = resume;
            }
        }
        if (inside) {
            findings.append(ScriptFinding{openLine + 1, openColumn + 1, openLength, Severity::Error,
                                          QStringLiteral("This <SCRIPT> block has no </SCRIPT>")});
            // The missing tag does not keep the code from being checked: the unit ends at the end
            // of the text.
            std::vector<Tok> unit = tokenizer.takeUnit(lastLine, lastColumn);
            if (vbscript)
                parser.parseUnit(std::move(unit));
        }
        parser.finish(options, tagLine, tagColumn, tagLength);
    }

    // Tokenizer and parser record just line and column. With a line starting at 10, column 5
    // becomes offset 10 + 5 - 1 = 14. The limit matters for findings at the very end, whose column
    // can lie past the last character.
    for (ScriptFinding &finding : findings) {
        const Line &line = lines[size_t(std::clamp(finding.line - 1, 0, lastLine))];
        finding.offset = int(std::min(line.start + finding.column - 1, text.size()));
    }
    // Findings arrive out of order: the lexical ones of a block before its parser ones, unclosed
    // blocks late, and undeclared names last. The sort is stable, so two at the same place keep
    // the order in which they were made.
    std::stable_sort(findings.begin(), findings.end(),
                     [](const ScriptFinding &a, const ScriptFinding &b) {
                         return std::tie(a.line, a.column) < std::tie(b.line, b.column);
                     });
    return findings;
}

// True for a closing tag as well, so a text with nothing but a stray </SCRIPT> is read as tagged
// and that tag gets its finding.
bool hasScriptTag(QStringView text)
{
    bool closing = false;
    return findTag(text, 0, &closing) >= 0;
}

FindingCounts countFindings(const QList<ScriptFinding> &findings)
{
    FindingCounts counts;
    for (const ScriptFinding &finding : findings) {
        if (finding.severity == Severity::Error)
            ++counts.errors;
        else
            ++counts.warnings;
    }
    return counts;
}

// A count of 0 is left out: one error and two warnings give "1 error, 2 warnings", and warnings
// alone do not mention errors.
QString findingsSummary(const FindingCounts &counts)
{
    const auto counted = [](int n, const char *one, const char *many) {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    QStringList parts;
    if (counts.errors > 0)
        parts << counted(counts.errors, "error", "errors");
    if (counts.warnings > 0)
        parts << counted(counts.warnings, "warning", "warnings");
    return parts.isEmpty() ? QStringLiteral("No errors") : parts.join(QStringLiteral(", "));
}

QString severityName(ScriptFinding::Severity severity)
{
    return severity == Severity::Error ? QStringLiteral("error") : QStringLiteral("warning");
}

QString compilerLine(const QString &name, const ScriptFinding &finding)
{
    // The last two values go in with a single arg() call, so a percent sign with a digit in the
    // finding's text is not taken for another place to fill.
    return QStringLiteral("%1:%2:%3: %4: %5")
        .arg(name)
        .arg(finding.line)
        .arg(finding.column)
        .arg(severityName(finding.severity), finding.text);
}

} // namespace quillon
