Option Explicit
Dim oShell, oArgs, i
Set oShell = WScript.CreateObject("WScript.Shell")
Set oArgs = WScript.Arguments
For i = 0 To oArgs.Count - 1
    WScript.Echo oArgs(i)
Next
WScript.Echo "Done at " & Time
WScript.Quit 0
