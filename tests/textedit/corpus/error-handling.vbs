Option Explicit
Dim oFolder, nCode
On Error Resume Next
Set oFolder = EventDetails.Session.GetFolder(EventDetails.FolderID, Null)
If Err.Number <> 0 Then
    nCode = Err.Number
    Script.Response = "Failed: " & Err.Description & " (" & Err.Source & ")"
    Err.Clear
End If
On Error GoTo 0
If nCode = 0 Then Err.Raise vbObjectError + 513, "Agent", "Stopped on purpose"
