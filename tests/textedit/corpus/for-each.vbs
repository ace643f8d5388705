Option Explicit
Dim oDict, vKey, aNames, sName, sList
Set oDict = CreateObject("Scripting.Dictionary")
oDict.Add "a", 1
oDict.Add "b", 2
For Each vKey In oDict.Keys
    sList = sList & vKey & "=" & oDict(vKey) & vbCrLf
Next
aNames = Array("Ann", "Bob", "Cyd")
For Each sName In aNames
    If sName = "Bob" Then Exit For
    sList = sList & sName
Next
