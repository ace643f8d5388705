Option Explicit
Dim a, b, c, bFlag
a = 7: b = 3
c = a + b - a * b / 2 \ 1 Mod 2 ^ 2
c = -a ^ 2 + (-b) * -1
bFlag = a > b And b < a Or Not a = b Xor a <= b Eqv a >= b Imp a <> b
bFlag = Not (a = b)
c = "x" & a & b
Set c = Nothing
bFlag = c Is Nothing
bFlag = Not c Is Nothing
c = "a"&b&"c"&Chr(65)
