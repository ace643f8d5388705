Option Explicit
Dim s, n, d, a
s = UCase(Left("hello", 2)) & LCase(Mid("WORLD", 2, 3)) & Right("abc", 1)
n = Len(Trim("  x  ")) + InStr(1, "abc", "b", vbTextCompare) + InStrRev("aba", "a")
d = DateAdd("d", 1, Now) + DateSerial(2000, 1, 1) + TimeSerial(1, 2, 3)
n = Year(d) + Month(d) + Day(d) + Hour(d) + Minute(d) + Second(d)
s = FormatDateTime(d, vbGeneralDate) & FormatNumber(1234.5, 2) & FormatCurrency(3)
n = CInt("3") + CLng("4") + CDbl("1.5") + Abs(-2) + Sgn(-3) + Int(2.7) + Fix(-2.7) + Round(2.5)
a = Split("a b c")
n = UBound(a) - LBound(a) + IIfNot(1)
s = TypeName(a) & VarType(n) & IsArray(a) & IsNumeric("1") & IsDate(d) & IsNull(Null)
s = Hex(255) & Oct(8) & Chr(65) & Asc("A") & Space(2) & String(3, "-") & StrReverse("ab")
n = Rnd * 10 + Timer
Randomize
Function IIfNot(v)
    IIfNot = Not CBool(v)
End Function
