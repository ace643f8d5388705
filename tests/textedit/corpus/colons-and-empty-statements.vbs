Option Explicit
Dim a, b : a = 1 : b = 2 :
::
Do : a = a + 1 : Loop While a < 3
Sub Short : End Sub
Function Shorter() : Shorter = 1 : End Function
