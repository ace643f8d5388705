Option Explicit
Dim a, b, c
a = 1: b = 2
If a = 1 Then c = 3
If a > b Then c = a Else c = b
If a Then b = 1: c = 2 Else b = 0: c = 0
If a Then If b Then c = 5 Else c = 6
If Not IsEmpty(a) Then a = a + 1 ' counted
If a <> b Then Call Swap(a, b)

Sub Swap(x, y)
    Dim t
    t = x: x = y: y = t
End Sub
