<SCRIPT RunAt=Server Language=VBScript>
Option Explicit

Sub Folder_OnMessageCreated
    Dim oSession, oMessage
    Set oSession = EventDetails.Session
    Set oMessage = oSession.GetMessage(EventDetails.MessageID, Null)
    Script.Response = "New item: " & oMessage.Subject
End Sub

Sub Folder_OnMessageUpdated
End Sub

Sub Folder_OnMessageDeleted
End Sub

Sub Folder_OnTimer
End Sub
</SCRIPT>
