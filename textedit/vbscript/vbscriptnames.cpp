// SPDX-License-Identifier: Apache-2.0
// The table of names.
#include "textedit/vbscript/vbscriptnames.h"

#include <QSet>
#include <QString>

namespace quillon {

namespace {

// Decides whether a lower-case word is a name that VBScript or a host supplies. The plain names
// sit in one set, built on first use and shared by every later lookup. isBuiltInScriptName asks
// that set, while isBuiltInScriptClass compares with a single class name and never touches it.
// Neither folds case, so a caller has to lower the word first.
const QSet<QString> &builtIns()
{
    // A function-local static is initialised once, on the first call, even if several threads
    // arrive together, and it outlives the call, so handing out a reference is sound. An entry
    // added here must be plain ASCII in lower case: the lookup is exact, and a capital letter
    // would make the entry unreachable.
    static const QSet<QString> names = [] {
        QSet<QString> set;
        for (const char *name : {
                 // Functions.
                 "abs", "array", "asc", "ascb", "ascw", "atn", "cbool", "cbyte", "ccur",
                 "cdate", "cdbl", "chr", "chrb", "chrw", "cint", "clng", "cos", "createobject",
                 "csng", "cstr", "date", "dateadd", "datediff", "datepart", "dateserial",
                 "datevalue", "day", "escape", "eval", "execute", "executeglobal", "exp",
                 "filter", "fix", "formatcurrency", "formatdatetime", "formatnumber",
                 "formatpercent", "getlocale", "getobject", "getref", "hex", "hour", "inputbox",
                 "instr", "instrb", "instrrev", "int", "isarray", "isdate", "isempty", "isnull",
                 "isnumeric", "isobject", "join", "lbound", "lcase", "left", "leftb", "len",
                 "lenb", "loadpicture", "log", "ltrim", "mid", "midb", "minute", "month",
                 "monthname", "msgbox", "now", "oct", "randomize", "replace", "rgb", "right",
                 "rightb", "rnd", "round", "rtrim", "scriptengine", "scriptenginebuildversion",
                 "scriptenginemajorversion", "scriptengineminorversion", "second", "setlocale",
                 "sgn", "sin", "space", "split", "sqr", "stop", "strcomp", "string", "strreverse",
                 "tan", "time", "timer", "timeserial", "timevalue", "trim", "typename", "ubound",
                 "ucase", "unescape", "vartype", "weekday", "weekdayname", "year",
                 // Objects of the language and of the hosts.
                 "err", "me", "debug", "eventdetails", "script", "response", "request", "server",
                 "session", "application", "objectcontext", "wscript",
                 // String constants.
                 "vbcr", "vblf", "vbcrlf", "vbnewline", "vbnullchar", "vbnullstring", "vbtab",
                 "vbformfeed", "vbverticaltab", "vbback",
                 // Other constants.
                 "vbobjecterror", "vbtrue", "vbfalse", "vbusedefault", "vbbinarycompare",
                 "vbtextcompare", "vbdatabasecompare", "vbblack", "vbred", "vbgreen",
                 "vbyellow", "vbblue", "vbmagenta", "vbcyan", "vbwhite", "vbsunday", "vbmonday",
                 "vbtuesday", "vbwednesday", "vbthursday", "vbfriday", "vbsaturday",
                 "vbusesystem", "vbusesystemdayofweek", "vbfirstjan1", "vbfirstfourdays",
                 "vbfirstfullweek", "vbgeneraldate", "vblongdate", "vbshortdate", "vblongtime",
                 "vbshorttime", "vbokonly", "vbokcancel", "vbabortretryignore", "vbyesnocancel",
                 "vbyesno", "vbretrycancel", "vbcritical", "vbquestion", "vbexclamation",
                 "vbinformation", "vbdefaultbutton1", "vbdefaultbutton2", "vbdefaultbutton3",
                 "vbdefaultbutton4", "vbapplicationmodal", "vbsystemmodal", "vbmsgboxhelpbutton",
                 "vbmsgboxsetforeground", "vbmsgboxright", "vbmsgboxrtlreading", "vbok",
                 "vbcancel", "vbabort", "vbretry", "vbignore", "vbyes", "vbno", "vbempty",
                 "vbnull", "vbinteger", "vblong", "vbsingle", "vbdouble", "vbcurrency", "vbdate",
                 "vbstring", "vbobject", "vberror", "vbboolean", "vbvariant", "vbdataobject",
                 "vbdecimal", "vbbyte", "vbarray"})
            set.insert(QString::fromLatin1(name));
        return set;
    }();
    return names;
}

} // namespace

// The match is on the whole name and is case-sensitive: "msgbox" is found, "MsgBox" is not.
bool isBuiltInScriptName(QStringView lowerName)
{
    // The set is keyed by QString, so the view is copied into a temporary for the lookup.
    return builtIns().contains(lowerName.toString());
}

// Kept apart from the names above: "regexp" is not in builtIns(), so it is accepted here as a
// class but isBuiltInScriptName answers false for it.
bool isBuiltInScriptClass(QStringView lowerName)
{
    return lowerName == QLatin1String("regexp");
}

} // namespace quillon
