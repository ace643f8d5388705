Option Explicit
Dim s, d, h, o, f
s = "He said ""hello"" and left"
s = s & "" & "'not a comment'"
d = #12/31/1999 11:59:00 PM#
h = &H1F + &hff&
o = &O777
f = 3.14159 + .5 + 2E10 + 1.5e-3
s = Replace(s, """", "'")
s = "Rem is no comment here" ' but this is
s = "tab" & vbTab & "line" & vbCrLf & Chr(34)
