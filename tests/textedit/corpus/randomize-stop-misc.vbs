Option Explicit
Dim n, x
Randomize
Randomize 42
n = Int(Rnd() * 6) + 1
If n = 7 Then Stop
x = Empty
x = Null
x = True Or False
Let n = n + 1
