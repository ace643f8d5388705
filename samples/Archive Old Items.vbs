<SCRIPT RunAt=Server Language=VBScript>
'------------------------------------------------------------------------
' Archive Old Items
' Once a night, moves every item older than ARCHIVE_DAYS days into the
' subfolder "Archive". Install it as a scheduled agent (Daily, at a quiet
' hour).
'------------------------------------------------------------------------
Option Explicit

Const ARCHIVE_DAYS = 90
Const ARCHIVE_FOLDER = "Archive"

Sub Folder_OnTimer
    Dim oSession, oFolder, oArchive, oMessages, oMessage, nMoved, i

    Set oSession = EventDetails.Session
    Set oFolder = oSession.GetFolder(EventDetails.FolderID, Null)

    On Error Resume Next
    Set oArchive = oFolder.Folders.Item(ARCHIVE_FOLDER)
    If oArchive Is Nothing Then
        Set oArchive = oFolder.Folders.Add(ARCHIVE_FOLDER)
    End If
    On Error GoTo 0

    Set oMessages = oFolder.Messages
    nMoved = 0
    For i = oMessages.Count To 1 Step -1
        Set oMessage = oMessages.Item(i)
        If DateDiff("d", oMessage.TimeReceived, Now) > ARCHIVE_DAYS Then
            oMessage.MoveTo oArchive.ID, oArchive.StoreID
            nMoved = nMoved + 1
        End If
    Next

    Script.Response = nMoved & " item(s) moved to " & ARCHIVE_FOLDER
End Sub

Sub Folder_OnMessageCreated
End Sub

Sub Folder_OnMessageUpdated
End Sub

Sub Folder_OnMessageDeleted
End Sub
</SCRIPT>
