Option Explicit
Dim sCode, n, fnPointer
sCode = "n = 41 + 1"
Execute sCode
ExecuteGlobal "Dim g_extra"
n = Eval("n * 2")
Set fnPointer = GetRef("Handler")
Sub Handler
End Sub
